#include "UiFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

using forge::PixelRect;
using forge::ScreenUnit;
using forge::Vector2;

// A rect as fractions of the screen, to compare layouts across resolutions.
PixelRect Fractions(const forge::ScreenRect& r, const forge::World& w) {
    PixelRect b = r.ScreenBounds();
    float sw = static_cast<float>(w.screen().width), sh = static_cast<float>(w.screen().height);
    return {b.x / sw, b.y / sh, b.width / sw, b.height / sh};
}

void ExpectRectNear(const PixelRect& a, const PixelRect& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.width, b.width, tolerance);
    EXPECT_NEAR(a.height, b.height, tolerance);
}

// One HUD described in fractions (and in reference pixels on a canvas with a reference size),
// built on a screen of the given size; returns each widget's rect as fractions of the screen.
std::vector<PixelRect> BuildHud(int width, int height, bool referenceCanvas) {
    forge::WorldSettings s;
    s.screenWidth = width;
    s.screenHeight = height;
    forge::World w(s);
    forge::GameObject& root = w.CreateGameObject("Canvas");
    auto& canvas = root.AddComponent<forge::Canvas>();
    if (referenceCanvas) {
        canvas.referenceSize = {450, 800};
        canvas.matchWidthOrHeight = 0.5f;
    }
    auto add = [&](const char* name, forge::Transform* parent) -> forge::ScreenRect& {
        return w.CreateGameObject(name, parent ? parent : &root.transform()).AddComponent<forge::ScreenRect>();
    };
    std::vector<forge::ScreenRect*> rects;
    // Money: top-right corner, a square icon sized by the width plus a label beside it.
    forge::ScreenRect& money = add("Money", nullptr)
                                   .Anchor({1, 1})
                                   .Pivot({1, 1})
                                   .Size({0.3f, 0.06f}, ScreenUnit::Fraction)
                                   .Position({-0.03f, -0.03f}, ScreenUnit::WidthFraction);
    rects.push_back(&money);
    rects.push_back(&add("Coin", &money.transform())
                         .Anchor({0, 0.5f})
                         .Pivot({0, 0.5f})
                         .Size({0.08f, 0.08f}, ScreenUnit::WidthFraction));
    // Level title: top centre, stretched across the middle 60 %.
    rects.push_back(&add("Level", nullptr).Anchor({0.2f, 0.9f}, {0.8f, 0.96f}).Size({0, 0}, ScreenUnit::Pixels));
    // Big button near the bottom, tall by the screen width.
    rects.push_back(&add("Collect", nullptr)
                         .Anchor({0.5f, 0})
                         .Pivot({0.5f, 0})
                         .Size({0.7f, 0.2f}, ScreenUnit::WidthFraction)
                         .Position({0, 0.12f}, ScreenUnit::Fraction));
    // Inside the button: a label inset by 10 % of the button on each side.
    rects.push_back(
        &add("Label", &rects.back()->transform()).Anchor({0.1f, 0.1f}, {0.9f, 0.9f}).Size({0, 0}, ScreenUnit::Pixels));
    if (referenceCanvas) {
        // Reference pixels: a 300 x 90 panel 40 px above the centre.
        rects.push_back(&add("Panel", nullptr).Size({300, 90}, ScreenUnit::Pixels).Position({0, 40}, ScreenUnit::Pixels));
    }
    w.GetSystem<forge::UISystem>().Layout();
    std::vector<PixelRect> out;
    for (auto* r : rects) out.push_back(Fractions(*r, w));
    return out;
}

// Widgets sized by the width: a column of three big buttons, as a result screen has them. In a
// landscape window they keep the size a phone of the window's height gives them, so they stay
// apart and on the screen; on a taller phone they keep the width's size.
TEST(ScreenLayout, WidthSizedWidgetsStayApartFromTallPortraitToLandscape) {
    struct Shape {
        int width, height;
    };
    for (Shape shape : {Shape{450, 1050}, Shape{450, 800}, Shape{800, 450}, Shape{1600, 900}, Shape{1920, 1080}}) {
        for (bool reference : {false, true}) {
            SCOPED_TRACE(::testing::Message() << shape.width << "x" << shape.height << (reference ? " reference" : ""));
            forge::WorldSettings s;
            s.screenWidth = shape.width;
            s.screenHeight = shape.height;
            forge::World w(s);
            forge::GameObject& root = w.CreateGameObject("Canvas");
            auto& canvas = root.AddComponent<forge::Canvas>();
            if (reference) canvas.referenceSize = {450, 800};
            std::vector<forge::ScreenRect*> buttons;
            for (float y : {0.25f, 0.42f, 0.59f}) {
                auto& r = w.CreateGameObject("Button", &root.transform()).AddComponent<forge::ScreenRect>();
                r.Anchor({0.5f, y}).Size({0.7f, 0.2f}, ScreenUnit::WidthFraction);
                buttons.push_back(&r);
            }
            w.GetSystem<forge::UISystem>().Layout();
            const float frameWidth = std::min(static_cast<float>(shape.width), shape.height * 9.0f / 16.0f);
            for (size_t i = 0; i < buttons.size(); ++i) {
                PixelRect r = buttons[i]->ScreenBounds();
                EXPECT_NEAR(r.width, 0.7f * frameWidth, 1.0f) << i;
                EXPECT_NEAR(r.height, 0.2f * frameWidth, 1.0f) << i;
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.y + r.height, shape.height);
                EXPECT_NEAR(r.center().x, shape.width / 2.0f, 1.0f);
                if (i > 0) {
                    PixelRect below = buttons[i - 1]->ScreenBounds();
                    EXPECT_LE(below.y + below.height, r.y) << "button " << i << " runs into the one below";
                }
            }
        }
    }
}

TEST(ScreenLayout, SameFractionsAtEveryResolutionOfThePhoneShape) {
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "reference canvas" : "pixel canvas");
        std::vector<PixelRect> small = BuildHud(450, 800, reference);
        std::vector<PixelRect> large = BuildHud(1080, 1920, reference);
        ASSERT_EQ(small.size(), large.size());
        for (size_t i = 0; i < small.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRectNear(small[i], large[i], 1e-4f);
        }
    }
}

TEST(ScreenLayout, RectsLandWhereTheirAnchorsSay) {
    std::vector<PixelRect> r = BuildHud(450, 800, true);
    // Money: right edge 0.03 of the width in from the right, top 0.03 of the width down.
    ExpectRectNear(r[0], {1 - 0.03f - 0.3f, 1 - 0.03f * 450 / 800 - 0.06f, 0.3f, 0.06f}, 1e-4f);
    // Coin: on the money rect's left edge, vertically centred, 0.08 of the width square.
    ExpectRectNear(r[1], {r[0].x, r[0].y + 0.03f - 0.04f * 450 / 800, 0.08f, 0.08f * 450 / 800}, 1e-4f);
    ExpectRectNear(r[2], {0.2f, 0.9f, 0.6f, 0.06f}, 1e-4f);
    ExpectRectNear(r[3], {0.15f, 0.12f, 0.7f, 0.2f * 450 / 800}, 1e-4f);
    ExpectRectNear(r[4], {r[3].x + 0.07f, r[3].y + 0.1f * r[3].height, 0.56f, 0.8f * r[3].height}, 1e-4f);
    ExpectRectNear(r[5], {(225 - 150) / 450.0f, (400 + 40 - 45) / 800.0f, 300 / 450.0f, 90 / 800.0f}, 1e-4f);
}

class LayoutWorld : public UiWorld {};

TEST_F(LayoutWorld, ScreenPositionsAreWorldPositionsAndHandMovesStay) {
    forge::GameObject& marker = Widget("Marker", 0.5f, 0.5f, 0.1f, 0.1f);
    auto& rect = *marker.GetComponent<forge::ScreenRect>();
    EXPECT_EQ(Vector2(marker.transform().position()), Vector2(225, 400));
    // The touch marker is put at the pointer every frame.
    rect.SetScreenPosition({100, 650});
    world.StepFrames(2);
    EXPECT_EQ(Vector2(marker.transform().position()), Vector2(100, 650));
    EXPECT_TRUE(rect.Contains({100, 650}));
    EXPECT_FALSE(rect.Contains({225, 400}));
    // A tween moving the local position is kept the same way.
    marker.transform().SetLocalPosition({300, 100, 0});
    world.Step();
    EXPECT_EQ(Vector2(marker.transform().position()), Vector2(300, 100));
}

TEST_F(LayoutWorld, HandMovedWidgetKeepsItsShareOfTheScreenWhenItResizes) {
    forge::GameObject& g = Widget("Hint", 0.5f, 0.5f, 0.2f, 0.1f);
    auto& rect = *g.GetComponent<forge::ScreenRect>();
    rect.positionUnits = ScreenUnit::Fraction;
    rect.SetScreenPosition({0.25f * 450, 0.75f * 800});
    world.Step();
    world.screen() = {1080, 1920, 1};
    world.Step();
    EXPECT_NEAR(g.transform().position().x, 0.25f * 1080, 1e-2f);
    EXPECT_NEAR(g.transform().position().y, 0.75f * 1920, 1e-2f);
    EXPECT_NEAR(rect.ScreenBounds().width, 0.2f * 1080, 1e-2f);
}

TEST_F(LayoutWorld, ParentScaleAndRotationCarryToChildren) {
    forge::GameObject& panel = Widget("Panel", 0.5f, 0.5f, 0.8f, 0.5f);
    forge::GameObject& child = world.CreateGameObject("Child", &panel.transform());
    child.AddComponent<forge::ScreenRect>().Stretch();
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    world.Step();
    PixelRect b = child.GetComponent<forge::ScreenRect>()->ScreenBounds();
    ExpectRectNear(b, {225 - 90, 400 - 100, 180, 200}, 1e-3f);
    // A quarter turn about the screen's normal swaps the extents.
    panel.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetLocalEulerAngles({0, 0, 90});
    world.Step();
    b = child.GetComponent<forge::ScreenRect>()->ScreenBounds();
    ExpectRectNear(b, {225 - 200, 400 - 180, 400, 360}, 1e-2f);
    EXPECT_TRUE(child.GetComponent<forge::ScreenRect>()->Contains({225 + 190, 400}));
    EXPECT_FALSE(child.GetComponent<forge::ScreenRect>()->Contains({225, 400 + 190}));
}

TEST_F(LayoutWorld, InactiveObjectsAreNeitherDrawnNorHit) {
    forge::GameObject& shown = Widget("Shown", 0.5f, 0.5f, 0.2f, 0.1f);
    forge::GameObject& hidden = Widget("Hidden", 0.5f, 0.5f, 0.2f, 0.1f);
    hidden.SetActive(false);
    const auto& order = ui().Layout();
    ASSERT_EQ(order.size(), 2u);  // the canvas and the shown widget
    EXPECT_EQ(order[0].transform, &canvasObject->transform());
    EXPECT_EQ(order[1].transform, &shown.transform());
}

// The layout keeps its walk of the canvas's tree from frame to frame: every change to the tree
// after a layout must reach the next one, placed and in draw order.
TEST_F(LayoutWorld, ChangesToTheTreeReachTheNextLayout) {
    forge::GameObject& panel = Widget("Panel", 0.5f, 0.5f, 0.5f, 0.5f);
    forge::GameObject& first = Widget("First", 0.25f, 0.5f, 0.1f, 0.1f);
    forge::GameObject& second = Widget("Second", 0.75f, 0.5f, 0.1f, 0.1f);
    auto names = [&] {
        std::vector<std::string> out;
        for (const forge::UIElement& e : ui().Layout()) out.push_back(e.transform->gameObject().name);
        return out;
    };
    using Names = std::vector<std::string>;
    ASSERT_EQ(names(), (Names{"Canvas", "Panel", "First", "Second"}));

    forge::GameObject& late = Widget("Late", 0.5f, 0.5f, 1, 1, &panel.transform());
    EXPECT_EQ(names(), (Names{"Canvas", "Panel", "Late", "First", "Second"})) << "a widget made after a layout";
    // Centred on the panel, and sized by the canvas: the whole screen.
    ExpectRectNear(late.GetComponent<forge::ScreenRect>()->ScreenBounds(), {0, 0, 450, 800}, 1e-3f);

    second.transform().SetAsFirstSibling();
    EXPECT_EQ(names(), (Names{"Canvas", "Second", "Panel", "Late", "First"})) << "siblings reordered";

    first.transform().SetParent(&late.transform(), false);
    EXPECT_EQ(names(), (Names{"Canvas", "Second", "Panel", "Late", "First"}));
    const PixelRect inLate = first.GetComponent<forge::ScreenRect>()->ScreenBounds();
    EXPECT_NEAR(inLate.width, 0.1f * 450, 1e-3f) << "sized by the canvas";
    EXPECT_NEAR(inLate.x, 0.25f * 450 - 0.05f * 450, 1e-3f) << "anchored in its new parent";

    panel.AddComponent<forge::CanvasGroup>().alpha = 0.5f;
    float alpha = 1;
    for (const forge::UIElement& e : ui().Layout())
        if (e.transform == &first.transform()) alpha = e.alpha;
    EXPECT_FLOAT_EQ(alpha, 0.5f) << "a group added above it";

    late.SetActive(false);
    EXPECT_EQ(names(), (Names{"Canvas", "Second", "Panel"})) << "a switched-off branch";
    late.SetActive(true);

    world.Destroy(late);
    EXPECT_EQ(names(), (Names{"Canvas", "Second", "Panel"})) << "a branch queued for destroy";
    world.Step();
    EXPECT_EQ(names(), (Names{"Canvas", "Second", "Panel"})) << "and gone";

    second.AddComponent<forge::Canvas>();
    EXPECT_EQ(names(), (Names{"Canvas", "Panel", "Second"})) << "a nested canvas lays out on its own, after";
}

TEST_F(LayoutWorld, ReferenceCanvasScaleFollowsThePortraitFrameOfTheScreen) {
    struct Case {
        int width, height;
        forge::Vector2 reference;
        float match, scale;
    };
    const Case cases[] = {
        {900, 1600, {450, 800}, 0.5f, 2},           // same shape, twice the size
        {450, 1050, {450, 800}, 0.5f, 1},           // a taller phone: the widgets keep their size
        {900, 800, {450, 800}, 0.0f, 1},            // wider than a phone: as on a phone that tall
        {1600, 900, {450, 800}, 1.0f, 1.125f},      // a landscape window
        // A reference of another shape blends its width and height scales, in log space.
        {900, 1600, {800, 800}, 0.0f, 1.125f},
        {900, 1600, {800, 800}, 1.0f, 2},
        {900, 1600, {800, 800}, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        world.screen() = {c.width, c.height, 1};
        canvas->referenceSize = c.reference;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f)
            << c.width << "x" << c.height << " reference " << c.reference.x << " match " << c.match;
    }
}

}  // namespace
}  // namespace uitest
