#include <glm/glm.hpp>

#include "UiFixture.h"
#include "engine/ui/Joystick.h"

namespace uitest {
namespace {

using forge::Vector2;

class JoystickDrag : public UiWorld {
protected:
    JoystickDrag() {
        // The lower half of the screen takes the thumb; a 100 px range.
        forge::GameObject& area = world.CreateGameObject("Joystick", &canvasObject->transform());
        area.AddComponent<forge::ScreenRect>().Anchor({0, 0}, {1, 0.5f}).Size({0, 0}, forge::ScreenUnit::Pixels);
        stick = &area.AddComponent<forge::Joystick>();
        stick->handleRange = 100;
    }
    forge::Joystick* stick = nullptr;
};

struct DragCase {
    const char* name;
    Vector2 offset;     // pixels from where the finger went down
    Vector2 direction;  // expected
};

class JoystickDrags : public JoystickDrag, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrags, DirectionFollowsTheFingerFromWhereItWentDown) {
    const DragCase& c = GetParam();
    Vector2 down{120, 150};
    Script().Press(1, down).Move(2, down + c.offset * 0.5f).Move(3, down + c.offset).Release(5, down + c.offset);
    world.StepFrames(3);
    ASSERT_TRUE(stick->IsHeld());
    // The ring appears where the finger went down; the knob follows up to the range.
    EXPECT_NEAR(stick->Origin().x, down.x, 1e-4f);
    EXPECT_NEAR(stick->Origin().y, down.y, 1e-4f);
    EXPECT_NEAR(glm::length(stick->KnobPosition() - down), std::min(glm::length(c.offset), 100.0f), 1e-3f);
    EXPECT_NEAR(stick->Horizontal(), c.direction.x, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), c.direction.y, 1e-4f);
    EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-6f);
    world.StepFrames(2);
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Drags, JoystickDrags,
                         ::testing::Values(DragCase{"Right", {60, 0}, {0.6f, 0}},
                                           DragCase{"Left", {-30, 0}, {-0.3f, 0}},
                                           DragCase{"Up", {0, 100}, {0, 1}},
                                           DragCase{"BeyondTheRange", {300, 0}, {1, 0}},
                                           DragCase{"DiagonalBeyondTheRange", {200, -200}, {0.70710678f, -0.70710678f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quick flick can touch and move within one frame: the ring must sit where the finger
// touched, so the stick reads the flick instead of centring on where the frame ended.
TEST_F(JoystickDrag, FlickWithinOneFrameReadsFromWhereTheFingerTouched) {
    Script().Press(2, {120, 150}).Move(2, {180, 150}).Move(3, {200, 150});
    world.StepFrames(2);
    ASSERT_TRUE(stick->IsHeld());
    EXPECT_NEAR(stick->Origin().x, 120, 1e-4f);
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.8f, 1e-4f);
}

TEST_F(JoystickDrag, PressOutsideItsAreaLeavesItAlone) {
    Script().Press(2, At(0.5f, 0.8f)).Move(3, At(0.7f, 0.8f));
    world.StepFrames(3);
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(JoystickDrag, KeepsFollowingAFingerThatLeavesTheArea) {
    Script().Press(2, At(0.5f, 0.4f)).Move(3, At(0.5f, 0.9f));
    world.StepFrames(3);
    EXPECT_TRUE(stick->IsHeld());
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-5f);
}

TEST_F(JoystickDrag, ButtonOverTheAreaTakesThePressInstead) {
    ClickCounter& counter = Counter();
    MakeButton("Pause", 0.9f, 0.1f, 0.15f, 0.08f, counter);
    Script().Tap(2, At(0.9f, 0.1f)).Press(4, At(0.3f, 0.2f)).Move(5, At(0.3f, 0.2f) + Vector2(50, 0));
    world.StepFrames(3);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(stick->IsHeld());
    world.StepFrames(2);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
}

TEST_F(JoystickDrag, FollowFingerDragsTheRingAlong) {
    stick->followFinger = true;
    Script().Press(2, {100, 100}).Move(3, {350, 100}).Move(4, {300, 100});
    world.StepFrames(3);
    EXPECT_NEAR(stick->Origin().x, 250, 1e-3f);  // kept one range behind the finger
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);  // coming back moves the knob at once
}

TEST_F(JoystickDrag, SmallOffsetsInsideTheDeadZoneReadZero) {
    stick->deadZone = 0.2f;
    Script().Press(2, {100, 100}).Move(3, {115, 100}).Move(4, {130, 100});
    world.StepFrames(3);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    world.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-5f);
}

TEST_F(JoystickDrag, RangeGivenAsAScreenFractionScalesWithTheScreen) {
    stick->handleRange = 0.2f;
    stick->handleRangeUnits = forge::ScreenUnit::WidthFraction;
    EXPECT_NEAR(stick->RangeInPixels(), 90, 1e-3f);  // 0.2 of 450
    world.screen() = {1080, 1920, 1};
    EXPECT_NEAR(stick->RangeInPixels(), 216, 1e-3f);
}

// The stick is read by the game's Update: it must see this frame's finger, not the last one.
class StickReader : public forge::Component {
public:
    forge::Ref<forge::Joystick> stick;
    std::vector<float> seen;
    void Update() override { seen.push_back(stick->Horizontal()); }
};

TEST_F(JoystickDrag, UpdateSeesTheMoveOfTheSameFrame) {
    auto& reader = world.CreateGameObject("Player").AddComponent<StickReader>();
    reader.stick = stick;
    Script().Press(1, {100, 100}).Move(2, {150, 100}).Release(3, {150, 100});
    world.StepFrames(3);
    ASSERT_EQ(reader.seen.size(), 3u);
    EXPECT_FLOAT_EQ(reader.seen[0], 0.0f);
    EXPECT_FLOAT_EQ(reader.seen[1], 0.5f);
    EXPECT_FLOAT_EQ(reader.seen[2], 0.0f);
}

}  // namespace
}  // namespace uitest
