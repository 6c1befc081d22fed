/*
 * Runs TweenAnimation components in a real World and checks the transforms and colours they leave
 * behind after a counted number of frames. Most tests build their object through the fixture's
 * Make, which fills in the settings while the object is inactive and then activates it; the test
 * steps the World, calls playback methods and reads the result. Expected values rest on 60 frames
 * to the second and mostly on a linear ease, so 30 frames of a one-second animation are half its
 * way. Tween's static calls reach the same tweens the components made, which lets a test restart,
 * kill or count them from outside.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"

using forge::Color;
using forge::Ease;
using forge::Tween;
using forge::TweenAnimation;
using forge::TweenAnimationType;
using forge::Vector3;

namespace {

// Stands in for a UI image: a component with a colour.
class Swatch : public forge::Component, public forge::ColorTarget {
public:
    // Starts white, so a tint towards red shows as g falling from 1.
    Color colour = Color::White();
    Color GetColor() const override { return colour; }
    void SetColor(Color c) override { colour = c; }
};

class TweenAnimationTest : public ::testing::Test {
protected:
    // A new fixture object is built for every test, so no tween or log entry carries over from one
    // World to the next.
    forge::World world;

    // The settings are in place before the object wakes, as a loader leaves them.
    TweenAnimation& Make(const std::string& name, TweenAnimationType type, Vector3 to, float duration,
                         const std::function<void(TweenAnimation&)>& configure = {}) {
        auto& o = world.CreateGameObject(name);
        // The object stays inactive until SetActive(true) below, so configure can also place its
        // transform before the animation wakes.
        o.SetActive(false);
        auto& a = o.AddComponent<TweenAnimation>();
        a.animationType = type;
        a.to = to;
        a.duration = duration;
        a.ease = Ease::Linear;
        // Runs after the defaults above so that a caller can override them. An empty std::function
        // is skipped because calling one throws.
        if (configure) configure(a);
        o.SetActive(true);
        return a;
    }
    // Passed as configure when the animation must stand still until the test plays it.
    static void Manual(TweenAnimation& a) { a.autoplay = false; }
    static float Y(const TweenAnimation& a) { return a.transform().localPosition().y; }
};

TEST_F(TweenAnimationTest, AutoplayPlaysWhenEnabledAndAgainOnEachEnable) {
    auto& o = world.CreateGameObject("Label");
    o.SetActive(false);
    auto& a = o.AddComponent<TweenAnimation>();
    a.animationType = TweenAnimationType::Scale;
    a.useFrom = true;
    a.from = {0, 0, 0};
    a.to = {1, 1, 1};
    a.duration = 0.5f;
    a.ease = Ease::OutBack;
    o.SetActive(true);
    // With useFrom the start value is applied on enabling, before a frame has been stepped.
    EXPECT_EQ(o.transform().localScale(), Vector3(0, 0, 0));
    world.StepFrames(30);
    EXPECT_EQ(o.transform().localScale(), Vector3(1, 1, 1));

    o.SetActive(false);
    o.SetActive(true);  // an appearance animation plays anew
    EXPECT_EQ(o.transform().localScale(), Vector3(0, 0, 0));
    world.StepFrames(15);
    // Frame 15 is half of the 0.5 s. An ease-out curve is past half way by then, so a loose lower
    // bound is enough.
    EXPECT_GT(o.transform().localScale().x, 0.5f);
    world.StepFrames(15);
    EXPECT_EQ(o.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenAnimationTest, WithoutAutoplayNothingMovesUntilItIsPlayed) {
    auto& a = Make("Panel", TweenAnimationType::LocalMove, {0, 5, 0}, 1.0f, Manual);
    // A whole second passes unplayed. If it counted, the 30 frames after PlayForward would end at
    // 5 instead of half way at 2.5.
    world.StepFrames(60);
    EXPECT_EQ(Y(a), 0.0f);
    a.PlayForward();
    world.StepFrames(30);
    EXPECT_NEAR(Y(a), 2.5f, 1e-3f);
}

TEST_F(TweenAnimationTest, RestartByIdReplaysAKeptAnimationWithItsDelay) {
    auto& a = Make("MaxLoad label", TweenAnimationType::LocalMove, {0, 2, 0}, 0.5f, [](TweenAnimation& a) {
        a.autoplay = false;
        a.id = "MaxLoad";
        a.delay = 0.25f;
        a.relative = true;
    });
    world.StepFrames(60);
    EXPECT_EQ(Y(a), 0.0f);  // made when it woke, waiting to be played
    for (int round = 0; round < 2; ++round) {
        // The result is the number of tweens restarted. In the second round it shows that the
        // completed tween was kept.
        EXPECT_EQ(Tween::RestartById("MaxLoad"), 1);
        // In the second round the label stands at 2, so the restart itself must put it back,
        // before the delay has run.
        EXPECT_EQ(Y(a), 0.0f);
        // The delay of 0.25 s is 15 frames and the move 30: the delay is over at frame 15, y is 1
        // at frame 30, and the move ends at frame 45 of the 60.
        world.StepFrames(15);
        EXPECT_EQ(Y(a), 0.0f) << "waits its delay, round " << round;
        world.StepFrames(15);
        EXPECT_NEAR(Y(a), 1.0f, 1e-3f);
        world.StepFrames(30);
        EXPECT_EQ(Y(a), 2.0f);  // kept after completing, so the next round finds it
    }
}

TEST_F(TweenAnimationTest, RestartFromCurrentMovesARelativeAnimationWithTheObject) {
    // A gate buried at y = -3 that rises by 3 when activated.
    auto& gate = Make("Gate", TweenAnimationType::LocalMove, {0, 3, 0}, 0.5f, [](TweenAnimation& a) {
        a.autoplay = false;
        a.relative = true;
        a.transform().SetLocalPosition({0, -3, 0});
    });
    gate.transform().SetLocalPosition({0, -2, 0});  // dug up a little by something else
    // True reads the start anew from the object: -2, and the relative end becomes -2 + 3 = 1
    // rather than the -3 + 3 = 0 of the first placing.
    gate.Restart(true);
    world.StepFrames(30);
    EXPECT_EQ(Y(gate), 1.0f);

    gate.Restart(false);  // from the start values it already had
    EXPECT_EQ(Y(gate), -2.0f);
    world.StepFrames(30);
    EXPECT_EQ(Y(gate), 1.0f);
    // The next Restart(true) takes 0 as its start, so the gate ends at 0 + 3 = 3.
    gate.transform().SetLocalPosition({0, 0, 0});
    gate.Restart(true);
    world.StepFrames(30);
    EXPECT_EQ(Y(gate), 3.0f);
}

TEST_F(TweenAnimationTest, ACopyEnabledThenPlacedFloatsUpFromItsNewPlace) {
    // A floating "+1" handed out by a pool: enabled first, then put where it shows, in the same
    // frame; each time it floats 1.6 up from there, not from where the last showing ended.
    auto& label = Make("PlusOne", TweenAnimationType::LocalMove, {0, 1.6f, 0}, 0.5f,
                       [](TweenAnimation& a) { a.relative = true; });
    // Lets the first showing finish, which leaves the label at y = 1.6.
    world.StepFrames(60);
    for (const Vector3 place : {Vector3(4, 10, 0), Vector3(-3, 2, 7)}) {
        label.gameObject().SetActive(false);
        label.gameObject().SetActive(true);
        // Placing comes after enabling, so the start must not be fixed before the next step. For
        // the first place the end is 10 + 1.6 = 11.6; a start read on enabling would give 1.6 +
        // 1.6 = 3.2.
        label.transform().SetLocalPosition(place);
        world.StepFrames(60);
        EXPECT_EQ(label.transform().localPosition(), place + Vector3(0, 1.6f, 0));
    }
}

TEST_F(TweenAnimationTest, PanelSlidesInFromWhereItIsAndBackOnPlayBackwards) {
    auto& panel = Make("Panel", TweenAnimationType::LocalMove, {0, 0, 0}, 0.5f, [](TweenAnimation& a) {
        a.autoplay = false;
        a.transform().SetLocalPosition({0, -800, 0});
    });
    panel.Restart(true);  // Show
    world.StepFrames(15);
    EXPECT_NEAR(Y(panel), -400.0f, 0.1f);
    // Turning round half way needs as many frames back as were played forward: 15, not the full
    // 30.
    panel.PlayBackwards();  // Hide while still sliding in
    world.StepFrames(15);
    EXPECT_EQ(Y(panel), -800.0f);

    // The panel is back at -800, so reading the start anew gives the same slide again.
    panel.Restart(true);
    world.StepFrames(30);
    EXPECT_EQ(Y(panel), 0.0f);
    panel.PlayBackwards();  // Hide from the end
    world.StepFrames(30);
    EXPECT_EQ(Y(panel), -800.0f);
    // Further frames must not carry it past its start.
    world.StepFrames(10);
    EXPECT_EQ(Y(panel), -800.0f);
}

TEST_F(TweenAnimationTest, RewindAndCompleteJumpToTheEnds) {
    auto& a = Make("A", TweenAnimationType::LocalMove, {0, 4, 0}, 1.0f);
    world.StepFrames(30);
    // No configure was given, so the animation has been playing since activation and is at about y
    // = 2 here.
    a.Complete();
    EXPECT_EQ(Y(a), 4.0f);
    a.Rewind();
    EXPECT_EQ(Y(a), 0.0f);
    // A rewound animation stays paused; if it played on, y would be 2 by now.
    world.StepFrames(30);
    EXPECT_EQ(Y(a), 0.0f);
}

TEST_F(TweenAnimationTest, FadeAndColourDriveAColourTarget) {
    // A fade of the image it sits on.
    auto& image = world.CreateGameObject("Image");
    image.SetActive(false);
    auto& swatch = image.AddComponent<Swatch>();
    auto& fade = image.AddComponent<TweenAnimation>();
    fade.animationType = TweenAnimationType::Fade;
    fade.useFrom = true;
    fade.fromAlpha = 0;
    fade.toAlpha = 1;
    fade.duration = 1;
    fade.ease = Ease::Linear;
    image.SetActive(true);
    // The fade's fromAlpha is in place on activation, without a frame.
    EXPECT_EQ(swatch.colour.a, 0.0f);

    // A tint of another object's colour, named by a reference as data would.
    auto& button = world.CreateGameObject("Button");
    auto& face = button.AddComponent<Swatch>();
    auto& tint = Make("Tinter", TweenAnimationType::Color, {}, 1.0f, [&](TweenAnimation& a) {
        a.autoplay = false;
        // The Tinter object has no colour of its own, so the tint works through this reference.
        a.target = &face;
        a.toColor = Color(1, 0, 0, 1);
    });

    world.StepFrames(30);
    EXPECT_NEAR(swatch.colour.a, 0.5f, 1e-3f);
    EXPECT_EQ(swatch.colour.g, 1.0f);  // a fade leaves the colour alone
    EXPECT_EQ(face.colour, Color::White());
    tint.PlayForward();
    // The fade is now 60 frames in and done, while the tint, played 30 frames later, is half way
    // and g is 0.5.
    world.StepFrames(30);
    EXPECT_EQ(swatch.colour.a, 1.0f);
    EXPECT_NEAR(face.colour.g, 0.5f, 1e-3f);
    world.StepFrames(30);
    EXPECT_EQ(face.colour, Color(1, 0, 0, 1));
    tint.PlayBackwards();
    world.StepFrames(60);
    EXPECT_EQ(face.colour, Color::White());
}

TEST_F(TweenAnimationTest, FadeWithoutAColourWarnsOnceAndDoesNothing) {
    auto& o = world.CreateGameObject("Plain");
    o.SetActive(false);
    auto& a = o.AddComponent<TweenAnimation>();
    a.animationType = TweenAnimationType::Fade;
    o.SetActive(true);
    // Waking, Restart and PlayBackwards each meet the missing colour, yet the message may be
    // logged once.
    a.Restart();
    a.PlayBackwards();
    EXPECT_EQ(world.Logs().Count("TweenAnimation on Plain: no colour to tween"), 1u);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenAnimationTest, AnimationKilledFromOutsideIsMadeAgainWhenPlayed) {
    auto& a = Make("A", TweenAnimationType::LocalMove, {0, 2, 0}, 0.5f);
    world.StepFrames(30);
    // The animation finished on frame 30, but its tween is kept, so Kill still finds one. Restart
    // must then make a new tween.
    EXPECT_EQ(Tween::Kill(a.gameObject()), 1);
    // Moved back so that the 2 at the end proves a new run, not a value left standing.
    a.transform().SetLocalPosition({0, 0, 0});
    a.Restart();
    world.StepFrames(30);
    EXPECT_EQ(Y(a), 2.0f);
}

TEST_F(TweenAnimationTest, DestroyingTheObjectLeavesNoTween) {
    // Endless loops, so the tween cannot end by itself before the object is destroyed.
    auto& a = Make("A", TweenAnimationType::LocalMove, {0, 2, 0}, 5.0f, [](TweenAnimation& a) { a.loops = -1; });
    world.StepFrames(10);
    world.Destroy(a.gameObject());
    world.StepFrames(1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

TEST_F(TweenAnimationTest, DestroyingTheAnimationAloneStopsItsTween) {
    auto& a = Make("A", TweenAnimationType::LocalMove, {0, 2, 0}, 1.0f);
    // Taken now, because the component must not be used once it is destroyed.
    auto& object = a.gameObject();
    world.StepFrames(30);
    world.Destroy(a);
    world.StepFrames(1);
    // Read after the destroying frame, about half way through the move, so a tween still running
    // would change y in the next 30 frames.
    float y = object.transform().localPosition().y;
    world.StepFrames(30);
    EXPECT_EQ(object.transform().localPosition().y, y);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenAnimationTest, InstantiatedCopyAnimatesOnItsOwn) {
    auto& original = Make("Coin", TweenAnimationType::LocalRotate, {0, 360, 0}, 1.0f, [](TweenAnimation& a) {
        a.rotateMode = forge::RotateMode::Beyond360;
        a.loops = -1;
        a.autoplay = false;
    });
    // The original is already awake and stays still; the copy takes the new setting with it.
    original.autoplay = true;  // copies spin as soon as they are made
    auto& copyObject = world.Instantiate(original.gameObject(), Vector3(5, 0, 0), forge::IdentityRotation());
    auto* copy = copyObject.GetComponent<TweenAnimation>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rotateMode, forge::RotateMode::Beyond360);
    world.StepFrames(15);  // a quarter turn
    // 15 of 60 frames are 90 degrees of 360, which turns forward from +z to +x.
    EXPECT_NEAR(copyObject.transform().forward().x, 1.0f, 1e-3f);
    EXPECT_NEAR(original.transform().forward().z, 1.0f, 1e-6f);  // the original never played
}

// Keeps whole bindings and not just names, so that a test can also call a method through one.
class MethodNames : public forge::EmptyFieldVisitor {
public:
    std::vector<forge::MethodBinding> methods;
    void Method(const forge::MethodBinding& b) override { methods.push_back(b); }
};

TEST_F(TweenAnimationTest, IsKnownToDataWithItsMethods) {
    const forge::ComponentType* type = forge::ComponentRegistry::Get().Find("TweenAnimation");
    ASSERT_NE(type, nullptr);
    auto& a = Make("A", TweenAnimationType::LocalMove, {0, 2, 0}, 0.5f, Manual);
    MethodNames names;
    type->reflect(a, names);
    std::vector<std::string> found;
    for (const auto& m : names.methods) found.push_back(m.name);
    // The order counts too: the call below relies on Restart being at index 0.
    EXPECT_EQ(found, (std::vector<std::string>{"Restart", "PlayForward", "PlayBackwards", "Rewind", "Complete",
                                               "Pause", "Play"}));
    // An event list calls Restart without arguments: it restarts from the start values.
    names.methods[0].call(a, forge::MethodArg{});
    world.StepFrames(30);
    EXPECT_EQ(Y(a), 2.0f);
}

}  // namespace
