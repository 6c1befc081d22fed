#include "UiFixture.h"

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

using forge::Vector2;

class ButtonClicks : public UiWorld {};

// Closes (destroys) the screen it sits on, as a screen's own button does.
class Closer : public forge::Component {
public:
    void Close() { world().Destroy(gameObject()); }
    template <class V>
    void Reflect(V& v) {
        v.Method("Close", &Closer::Close);
    }
};

TEST_F(ButtonClicks, TapInsideRunsOnClickOnce) {
    ClickCounter& counter = Counter();
    MakeButton("Play", 0.5f, 0.2f, 0.6f, 0.12f, counter);
    Script().Tap(2, At(0.5f, 0.2f)).Tap(5, At(0.5f, 0.9f));  // the second tap misses
    world.StepFrames(6);
    EXPECT_EQ(counter.clicks, 1);
}

// A click is the finger going down and coming up inside the button, wherever it went between.
struct PressPath {
    const char* name;
    Vector2 down, middle, up;  // fractions of the screen
    int clicks;
};

class ButtonPressPaths : public UiWorld, public ::testing::WithParamInterface<PressPath> {};

TEST_P(ButtonPressPaths, ClickOnlyWhenReleasedInside) {
    const PressPath& p = GetParam();
    ClickCounter& counter = Counter();
    forge::Button& button = MakeButton("Play", 0.5f, 0.2f, 0.6f, 0.12f, counter);
    Script()
        .Press(2, At(p.down.x, p.down.y))
        .Move(3, At(p.middle.x, p.middle.y))
        .Move(4, At(p.up.x, p.up.y))
        .Release(5, At(p.up.x, p.up.y));
    world.StepFrames(4);
    // Drawn pressed exactly while the held finger is over the button.
    bool downInside = p.down.y > 0.14f && p.down.y < 0.26f;
    bool overNow = p.up.y > 0.14f && p.up.y < 0.26f;
    EXPECT_EQ(button.IsPressed(), downInside && overNow);
    world.StepFrames(2);
    EXPECT_EQ(counter.clicks, p.clicks);
    EXPECT_FALSE(button.IsHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonPressPaths,
    ::testing::Values(PressPath{"StaysInside", {0.5f, 0.2f}, {0.55f, 0.21f}, {0.6f, 0.19f}, 1},
                      PressPath{"LeavesBeforeRelease", {0.5f, 0.2f}, {0.5f, 0.3f}, {0.5f, 0.5f}, 0},
                      PressPath{"LeavesAndComesBack", {0.5f, 0.2f}, {0.5f, 0.6f}, {0.45f, 0.2f}, 1},
                      PressPath{"DownOutsideUpInside", {0.5f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.2f}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonClicks, NoClickFromAButtonThatCannotTakeIt) {
    struct Case {
        const char* name;
        void (*disable)(forge::Button&);
    };
    const Case cases[] = {
        {"object inactive", [](forge::Button& b) { b.gameObject().SetActive(false); }},
        {"parent inactive", [](forge::Button& b) { b.transform().parent()->gameObject().SetActive(false); }},
        {"not interactable", [](forge::Button& b) { b.interactable = false; }},
        {"component disabled", [](forge::Button& b) { b.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forge::World w(Settings(450, 800));
        forge::GameObject& root = w.CreateGameObject("Canvas");
        root.AddComponent<forge::Canvas>();
        forge::GameObject& panel = w.CreateGameObject("Panel", &root.transform());
        panel.AddComponent<forge::ScreenRect>().Stretch();
        forge::GameObject& g = w.CreateGameObject("Button", &panel.transform());
        g.AddComponent<forge::ScreenRect>().Anchor({0.5f, 0.5f}).Size({0.5f, 0.2f}, forge::ScreenUnit::Fraction);
        auto& button = g.AddComponent<forge::Button>();
        auto& counter = w.CreateGameObject("Counter").AddComponent<ClickCounter>();
        ASSERT_TRUE(button.onClick.Add(counter, "Clicked"));
        auto input = std::make_unique<forge::ScriptedInput>();
        input->Tap(2, {225, 400});
        w.SetInputSource(std::move(input));
        c.disable(button);
        w.StepFrames(3);
        EXPECT_EQ(counter.clicks, 0);
        button.Click();  // code asking for a click gets the same answer
        EXPECT_EQ(counter.clicks, 0);
    }
}

TEST_F(ButtonClicks, ButtonHiddenWhileHeldDoesNotClickWhenItComesBack) {
    ClickCounter& counter = Counter();
    forge::Button& button = MakeButton("Play", 0.5f, 0.5f, 0.5f, 0.2f, counter);
    Script().Press(2, At(0.5f, 0.5f)).Release(5, At(0.5f, 0.5f));
    world.StepFrames(2);
    EXPECT_TRUE(button.IsPressed());
    button.gameObject().SetActive(false);
    world.Step();
    button.gameObject().SetActive(true);
    world.StepFrames(3);
    EXPECT_EQ(counter.clicks, 0);
}

TEST_F(ButtonClicks, ButtonDestroyedByItsOwnClickIsFine) {
    // The win screen's COLLECT button closes the screen it sits on.
    ClickCounter& counter = Counter();
    forge::GameObject& screen = Widget("WinScreen", 0.5f, 0.5f, 1, 1);
    forge::Button& button = MakeButton("Collect", 0.5f, 0.5f, 0.5f, 0.2f, counter, &screen.transform());
    ASSERT_TRUE(button.onClick.Add(screen.AddComponent<Closer>(), "Close"));
    forge::Ref<forge::GameObject> screenRef(screen);
    Script().Tap(2, At(0.5f, 0.5f)).Tap(4, At(0.5f, 0.5f));
    world.StepFrames(5);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(screenRef);
}

TEST_F(ButtonClicks, TopmostOfOverlappingWidgetsGetsThePress) {
    ClickCounter& below = Counter("Below");
    ClickCounter& above = Counter("Above");
    // Later siblings are drawn over earlier ones.
    MakeButton("Below", 0.5f, 0.5f, 0.6f, 0.2f, below);
    MakeButton("Above", 0.6f, 0.5f, 0.6f, 0.2f, above);
    Script().Tap(2, At(0.55f, 0.5f)).Tap(4, At(0.25f, 0.5f));
    world.StepFrames(5);
    EXPECT_EQ(above.clicks, 1);  // the overlap
    EXPECT_EQ(below.clicks, 1);  // the part only the lower one covers
}

TEST_F(ButtonClicks, ChildOverParentAndHigherCanvasOverLower) {
    ClickCounter& parent = Counter("Parent");
    ClickCounter& child = Counter("Child");
    ClickCounter& popup = Counter("Popup");
    forge::Button& p = MakeButton("Parent", 0.5f, 0.5f, 0.8f, 0.3f, parent);
    forge::Button& c = MakeButton("Child", 0.5f, 0.5f, 0, 0, child, &p.transform());
    c.gameObject().GetComponent<forge::ScreenRect>()->Anchor({0.25f, 0.25f}, {0.75f, 0.75f});  // half of the parent

    // A second canvas made earlier in the hierarchy but sorted above the first.
    forge::GameObject& top = world.CreateGameObject("PopupCanvas");
    top.AddComponent<forge::Canvas>().sortingOrder = 10;
    forge::GameObject& g = world.CreateGameObject("Popup", &top.transform());
    g.AddComponent<forge::ScreenRect>().Anchor({0.5f, 0.2f}).Size({0.9f, 0.1f}, forge::ScreenUnit::Fraction);
    ASSERT_TRUE(g.AddComponent<forge::Button>().onClick.Add(popup, "Clicked"));
    canvas->sortingOrder = 0;
    MakeButton("UnderPopup", 0.5f, 0.2f, 0.9f, 0.1f, parent);

    Script().Tap(2, At(0.5f, 0.5f)).Tap(4, At(0.15f, 0.5f)).Tap(6, At(0.5f, 0.2f));
    world.StepFrames(7);
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(popup.clicks, 1);
    EXPECT_EQ(parent.clicks, 1);  // only the tap on the parent's own edge
}

TEST_F(ButtonClicks, WhatCoversAButtonDecidesWhetherThePressGetsThrough) {
    struct Case {
        const char* name;
        void (*cover)(forge::GameObject&);
        int clicks;
    };
    const Case cases[] = {
        {"label without raycast target", [](forge::GameObject& g) { g.AddComponent<forge::Text>().text = "PLAY"; }, 1},
        {"shielding panel", [](forge::GameObject& g) { g.AddComponent<forge::Image>().raycastTarget = true; }, 0},
        {"button that is not interactable",
         [](forge::GameObject& g) { g.AddComponent<forge::Button>().interactable = false; }, 0},
        {"group that ignores the pointer",
         [](forge::GameObject& g) {
             g.AddComponent<forge::Button>();
             g.AddComponent<forge::CanvasGroup>().interactable = false;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forge::World w(Settings(450, 800));
        forge::GameObject& root = w.CreateGameObject("Canvas");
        root.AddComponent<forge::Canvas>();
        auto& counter = w.CreateGameObject("Counter").AddComponent<ClickCounter>();
        forge::GameObject& b = w.CreateGameObject("Button", &root.transform());
        b.AddComponent<forge::ScreenRect>().Anchor({0.5f, 0.5f}).Size({0.5f, 0.2f}, forge::ScreenUnit::Fraction);
        ASSERT_TRUE(b.AddComponent<forge::Button>().onClick.Add(counter, "Clicked"));
        forge::GameObject& cover = w.CreateGameObject("Cover", &root.transform());
        cover.AddComponent<forge::ScreenRect>().Stretch();
        c.cover(cover);
        auto input = std::make_unique<forge::ScriptedInput>();
        input->Tap(2, {225, 400});
        w.SetInputSource(std::move(input));
        w.StepFrames(3);
        EXPECT_EQ(counter.clicks, c.clicks);
    }
}

TEST_F(ButtonClicks, HitAreaFollowsTheTransformScaleAndTheDrawnShape) {
    ClickCounter& counter = Counter();
    forge::GameObject& panel = Widget("Panel", 0.5f, 0.5f, 1, 1);
    MakeButton("Play", 0.5f, 0.5f, 0.8f, 0.2f, counter, &panel.transform());
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});  // a popup halfway through its scale tween
    // 0.8 of the width scaled by 0.5 covers x 0.3..0.7 of the screen.
    Script().Tap(2, At(0.25f, 0.5f)).Tap(4, At(0.65f, 0.52f));
    world.StepFrames(5);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonClicks, PanelSlidInByATweenTakesTapsWhereItIsDrawn) {
    // An upgrade menu waits below the screen and slides up when shown.
    ClickCounter& counter = Counter();
    forge::GameObject& menu = Widget("UpgradeMenu", 0.5f, -0.5f, 1, 0.5f);
    MakeButton("Upgrade", 0.5f, 0.5f, 0.5f, 0.2f, counter, &menu.transform());
    forge::Tween::LocalMove(menu.transform(), {225, 200, 0}, 0.5f, forge::Ease::OutBack);
    Script().Tap(3, At(0.5f, 0.25f)).Tap(50, At(0.5f, 0.25f));
    world.StepFrames(4);
    EXPECT_EQ(counter.clicks, 0);  // still on its way: the button was not there yet
    world.StepFrames(48);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_NEAR(menu.transform().position().y, 200, 1e-3f);  // and it stays where the tween left it
}

TEST_F(ButtonClicks, ButtonMadeDuringTheFrameIsHitTestedAtOnce) {
    ClickCounter& counter = Counter();
    forge::Button& b = MakeButton("Play", 0.5f, 0.5f, 0.5f, 0.2f, counter);
    // Placed as soon as it was made and sized: no frame has run yet. The point is inside its
    // 225 px width, outside the 100 px a rect has before it is sized.
    EXPECT_TRUE(b.gameObject().GetComponent<forge::ScreenRect>()->Contains(At(0.5f, 0.5f) + Vector2(100, 0)));
    EXPECT_EQ(ui().WidgetAt(At(0.5f, 0.5f) + Vector2(100, 0)), &b);
    EXPECT_EQ(ui().WidgetAt(At(0.5f, 0.8f)), nullptr);
}

TEST_F(ButtonClicks, PointerCapturedWhileAWidgetHoldsIt) {
    ClickCounter& counter = Counter();
    MakeButton("Play", 0.5f, 0.2f, 0.5f, 0.1f, counter);
    Script().Press(2, At(0.5f, 0.2f)).Release(4, At(0.5f, 0.2f)).Press(6, At(0.5f, 0.7f)).Release(7, At(0.5f, 0.7f));
    world.StepFrames(2);
    EXPECT_TRUE(ui().PointerCaptured());
    world.StepFrames(2);
    EXPECT_FALSE(ui().PointerCaptured());
    world.StepFrames(2);
    EXPECT_FALSE(ui().PointerCaptured());  // a press on empty screen belongs to the game
}

TEST_F(ButtonClicks, QuickSecondTapInOneFrameClicksTwice) {
    ClickCounter& counter = Counter();
    MakeButton("Play", 0.5f, 0.2f, 0.5f, 0.1f, counter);
    Vector2 p = At(0.5f, 0.2f);
    auto& s = Script();
    s.Press(2, p);
    // Lift and press again before the next frame, then lift later.
    s.At(3, {forge::InputEvent::Type::PointerUp, p, forge::Key::None});
    s.At(3, {forge::InputEvent::Type::PointerDown, p, forge::Key::None});
    s.Release(5, p);
    world.StepFrames(6);
    EXPECT_EQ(counter.clicks, 2);
}

}  // namespace
}  // namespace uitest
