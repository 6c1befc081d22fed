/*
 * Checks tweens through Tween's static calls and the TweenHandle they return: eases, delays,
 * loops, playback control, callbacks and what ends a tween. The usual path is to make a tween on
 * the fixture's box, step a counted number of frames and compare the box with a value worked out
 * by hand. Exact comparison marks the ends a tween must land on, while values on the way get a
 * tolerance. Two parameterised suites reuse the fixture for time scales and loop types. Later
 * tests look into the TweenSystem's records and at the order in which tweens advance within a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using forge::Ease;
using forge::LoopType;
using forge::RotateMode;
using forge::Tween;
using forge::TweenHandle;
using forge::Vector3;

namespace {

// One box at the origin in a fresh World; frames are 1/60 s.
class TweenTest : public ::testing::Test {
protected:
    // Must stay the first member: box and t are references into it, and members are initialised in
    // the order they are declared.
    forge::World world;
    forge::GameObject& box = world.CreateGameObject("Box");
    forge::Transform& t = box.transform();

    float X() const { return t.localPosition().x; }
    void Frames(int n) { world.StepFrames(n); }
};

TEST_F(TweenTest, OutBackOvershootsThenLandsExactlyOnTheTarget) {
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::OutBack);
    float highest = 0;
    // Looks at every frame, because the peak of the curve lies somewhere before the end.
    for (int frame = 1; frame <= 59; ++frame) {
        world.Step();
        highest = std::max(highest, X());
    }
    EXPECT_GT(highest, 10.5f);     // the back curve goes about 10% past its end
    EXPECT_NE(X(), 10.0f);         // still on its way back on frame 59
    world.Step();                  // frame 60: one second
    EXPECT_EQ(t.localPosition(), Vector3(10, 0, 0));
    // Ten frames past the end, the finished tween must neither write again nor count as active.
    Frames(10);
    EXPECT_EQ(t.localPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayRunsOut) {
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::Linear).SetDelay(0.5f);
    Frames(15);
    EXPECT_EQ(X(), 0.0f);  // waiting
    t.SetLocalPosition({4, 0, 0});  // moved by hand during the delay
    Frames(15);                      // the delay ends on frame 30
    EXPECT_NEAR(X(), 4.0f, 1e-4f);
    // From 4 to 10 is 6 units, so half way is 4 + 3 = 7. A start read when the tween was made
    // would give 5.
    Frames(30);                      // half of the second
    EXPECT_NEAR(X(), 7.0f, 1e-3f);
    Frames(30);
    EXPECT_EQ(X(), 10.0f);
}

TEST_F(TweenTest, KillStopsWhereTheTweenWas) {
    bool completed = false;
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::Linear).OnComplete([&] { completed = true; });
    Frames(30);
    Vector3 halfway = t.localPosition();
    EXPECT_NEAR(halfway.x, 5.0f, 1e-3f);
    // The result is the number of tweens killed.
    EXPECT_EQ(Tween::Kill(t), 1);
    Frames(60);
    EXPECT_EQ(t.localPosition(), halfway);
    // A plain Kill drops the tween without calling OnComplete.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBackOnce) {
    int completions = 0;
    Tween::LocalMove(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Frames(10);
    EXPECT_EQ(Tween::Kill(t, true), 1);
    EXPECT_EQ(X(), 10.0f);
    // Goes past the time at which the tween would have ended by itself, so a second callback would
    // show.
    Frames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByGameObjectOrIdReachesOnlyThoseTweens) {
    auto& other = world.CreateGameObject("Other");
    Tween::LocalMove(t, {10, 0, 0}, 1.0f).SetId("a");
    Tween::Scale(t, 2.0f, 1.0f).SetId("b");
    Tween::LocalMove(other.transform(), {10, 0, 0}, 1.0f).SetId("a");

    auto& squad = world.CreateGameObject("Squad");
    // Four tweens now run: a move "a" and a scale "b" on the box, and on the other object a move
    // "a" and a scale owned by the squad. Killing by box takes two and by squad one, which leaves
    // a single "a" for KillById.
    Tween::Scale(other.transform(), 2.0f, 1.0f).SetOwner(squad);

    EXPECT_EQ(Tween::Kill(box), 2);  // the GameObject names its Transform's tweens
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_TRUE(Tween::IsTweening(other.transform()));
    EXPECT_EQ(Tween::Kill(squad), 1);  // and an owner the tweens it owns
    EXPECT_EQ(Tween::KillById("a"), 1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, RestartByIdGoesBackToTheStartAndWaitsTheDelayAgain) {
    t.SetLocalPosition({1, 0, 0});
    // Delay and move take 30 frames each, so the tween is done on frame 60. Without
    // SetAutoKill(false) it would be gone by then and RestartById would find nothing.
    Tween::LocalMove(t, {11, 0, 0}, 0.5f, Ease::Linear).SetId("MaxLoad").SetDelay(0.5f).SetAutoKill(false);
    auto& other = world.CreateGameObject("Other");
    Tween::LocalMove(other.transform(), {5, 0, 0}, 0.5f, Ease::Linear).SetId("MaxDrop").SetAutoKill(false);
    Frames(90);
    EXPECT_EQ(X(), 11.0f);

    EXPECT_EQ(Tween::RestartById("MaxLoad"), 1);
    EXPECT_EQ(X(), 1.0f);  // back at its start value at once
    Frames(29);
    EXPECT_EQ(X(), 1.0f);  // still waiting its delay
    // 29 + 16 = 45 frames since the restart, 15 of them past the delay: half of the 30-frame move,
    // 1 + 5 = 6.
    Frames(16);            // 0.25 s after the delay
    EXPECT_NEAR(X(), 6.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(X(), 11.0f);
    EXPECT_EQ(other.transform().localPosition().x, 5.0f);  // another id is left alone
    EXPECT_EQ(Tween::RestartById("nothing"), 0);
}

TEST_F(TweenTest, RestartByIdOfAnAutoKilledTweenFindsNothingOnceItCompleted) {
    Tween::LocalMove(t, {10, 0, 0}, 0.5f).SetId("Pop");
    // Frame 10 of 30: the tween is still running, so its id is found. The 40 frames after the
    // restart outlast the move, and completing removes it.
    Frames(10);
    EXPECT_EQ(Tween::RestartById("Pop"), 1);
    Frames(40);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_EQ(Tween::RestartById("Pop"), 0);
}

TEST_F(TweenTest, PlayBackwardsReturnsToTheStartFromMidwayAndStops) {
    t.SetLocalPosition({2, 0, 0});
    TweenHandle h = Tween::LocalMove(t, {12, 0, 0}, 1.0f, Ease::Linear);
    Frames(30);
    EXPECT_NEAR(X(), 7.0f, 1e-3f);
    h.PlayBackwards();
    // 30 frames forward and 15 back leave a quarter of the way: 2 + 2.5 = 4.5.
    Frames(15);
    EXPECT_NEAR(X(), 4.5f, 1e-3f);
    Frames(15);
    EXPECT_EQ(X(), 2.0f);
    Frames(30);
    EXPECT_EQ(X(), 2.0f);
    // Arriving at the start stops the tween but does not complete it, so auto-kill leaves it in
    // place and the handle can play it forward again.
    EXPECT_FALSE(h.IsPlaying());
    h.PlayForward();
    Frames(60);
    EXPECT_EQ(X(), 12.0f);
}

TEST_F(TweenTest, PlayBackwardsFromTheEndOfAKeptTweenRunsTheWholeWayBack) {
    int completions = 0;
    TweenHandle h = Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::OutQuad).SetAutoKill(false).OnComplete([&] {
        ++completions;
    });
    Frames(60);
    // Stops the test here if the tween did not survive its completion, since the rest plays it
    // back.
    ASSERT_TRUE(h.IsComplete());
    h.PlayBackwards();
    // The same curve is walked in reverse: OutQuad at one half is 1 - 0.5 * 0.5 = 0.75, so x is
    // 7.5. Easing the way back afresh would give 2.5.
    Frames(30);
    EXPECT_NEAR(X(), 7.5f, 1e-3f);  // the ease mirrored: OutQuad at one half
    Frames(30);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(completions, 1);  // going back is not completing
}

TEST_F(TweenTest, RewindAndCompleteJumpToTheEnds) {
    int completions = 0;
    t.SetLocalPosition({1, 0, 0});
    TweenHandle h = Tween::LocalMove(t, {5, 0, 0}, 1.0f).SetAutoKill(false).OnComplete([&] { ++completions; });
    Frames(20);
    h.Rewind();
    EXPECT_EQ(X(), 1.0f);
    Frames(20);
    EXPECT_EQ(X(), 1.0f);  // rewound tweens wait, paused
    h.Complete();
    EXPECT_EQ(X(), 5.0f);
    // Completing a tween that is already complete must not call back again.
    h.Complete();
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenSilently) {
    bool completed = false;
    Tween::LocalMove(t, {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    // Still waiting its delay when the box goes, so tweens that have not begun must end with their
    // target too.
    Tween::Scale(t, 3.0f, 1.0f).SetDelay(2.0f);
    Frames(10);
    world.Destroy(box);
    Frames(1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
    // Well past the move's end, so a late callback would show.
    Frames(120);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DestroyedOwnerEndsTweensOnOtherObjects) {
    auto& squad = world.CreateGameObject("Squad");
    auto& soldier = world.CreateGameObject("Soldier");
    // The tween moves the soldier, but SetOwner ties its life to the squad.
    Tween::LocalMove(soldier.transform(), {10, 0, 0}, 1.0f, Ease::Linear).SetOwner(squad);
    Frames(30);
    world.Destroy(squad);
    Frames(1);  // the squad is gone at the end of this frame
    // Read after the destroying frame, because the tween may still move the soldier during it.
    float x = soldier.transform().localPosition().x;
    EXPECT_LT(x, 10.0f);
    Frames(30);
    EXPECT_EQ(soldier.transform().localPosition().x, x);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

// One row of the time scale suite. The x expected is that after 60 frames of a one-second move of
// 10 units, with time running at timeScale.
struct TimeScaleCase {
    float timeScale;
    bool ignoreTimeScale;
    float xAfterOneSecond;
};

// WithParamInterface adds GetParam to the existing fixture, so world, t and the helpers stay
// available.
class TweenTimeScaleTest : public TweenTest, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(TweenTimeScaleTest, GameTimeDrivesTweensUnlessTheyIgnoreIt) {
    const TimeScaleCase& c = GetParam();
    world.time().timeScale = c.timeScale;
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::Linear).SetIgnoreTimeScale(c.ignoreTimeScale);
    Frames(60);
    EXPECT_NEAR(X(), c.xAfterOneSecond, 1e-3f);
}

// At scale 0.5 the 60 frames count as half a second, which gives 5. At 2 the move is over after 30
// frames and must stay at 10. At 0 it stands still unless it ignores the scale.
INSTANTIATE_TEST_SUITE_P(Scales, TweenTimeScaleTest,
                         ::testing::Values(TimeScaleCase{1.0f, false, 10.0f}, TimeScaleCase{0.5f, false, 5.0f},
                                           TimeScaleCase{0.0f, false, 0.0f}, TimeScaleCase{0.0f, true, 10.0f},
                                           TimeScaleCase{2.0f, false, 10.0f}));

TEST_F(TweenTest, OnCompleteFiresOnceAfterTheLastCycle) {
    std::vector<uint64_t> frames;
    // Storing the frame number checks both how often the callback runs and when.
    Tween::LocalMove(t, {10, 0, 0}, 0.5f).SetLoops(3).OnComplete([&] { frames.push_back(world.time().frameCount); });
    Frames(200);
    ASSERT_EQ(frames.size(), 1u);
    // The World is new in each test, so its frame count also counts from the tween's start: 3 * 30
    // = 90.
    EXPECT_EQ(frames[0], 90u);  // three cycles of half a second
}

struct LoopCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    int loops;
    LoopType type;
    // Frames count from the tween's start and must ascend, because the test steps the difference
    // between one sample and the next.
    std::vector<std::pair<int, float>> samples;  // (frame, x)
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, CyclesFollowTheLoopType) {
    const LoopCase& c = GetParam();
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::Linear).SetLoops(c.loops, c.type);
    int frame = 0;
    for (auto [at, x] : c.samples) {
        Frames(at - frame);
        frame = at;
        EXPECT_NEAR(X(), x, 1e-3f) << "frame " << at;
    }
}

// A cycle is 60 frames. Frame 75 is 15 frames into the second cycle: Yoyo is on its way back at 10
// - 2.5 = 7.5, while Restart began again and is at 2.5. Two yoyo cycles end at 0, three at 10.
// Frame 6015 is 100 whole cycles and 15 frames, so an endless yoyo is going forward at 2.5; a long
// run must not shift the phase.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(
        LoopCase{"YoyoTwice", 2, LoopType::Yoyo,
                 {{15, 2.5f}, {60, 10.0f}, {75, 7.5f}, {90, 5.0f}, {120, 0.0f}, {180, 0.0f}}},
        LoopCase{"YoyoThrice", 3, LoopType::Yoyo, {{75, 7.5f}, {135, 2.5f}, {180, 10.0f}, {240, 10.0f}}},
        LoopCase{"RestartTwice", 2, LoopType::Restart, {{30, 5.0f}, {75, 2.5f}, {120, 10.0f}, {150, 10.0f}}},
        LoopCase{"YoyoForever", -1, LoopType::Yoyo, {{615, 2.5f}, {675, 7.5f}, {6015, 2.5f}}},
        LoopCase{"RestartForever", -1, LoopType::Restart, {{615, 2.5f}, {6045, 7.5f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, YoyoLandsExactlyOnItsLastEnd) {
    // 0.3 s is 18 frames, so two cycles end on frame 36 back at the start, and the scale's three
    // end on frame 54 at its target. The exact comparisons below allow no rounding left over from
    // the frame times.
    Tween::LocalMove(t, {10, 0, 0}, 0.3f, Ease::OutBack).SetLoops(2, LoopType::Yoyo);
    Tween::Scale(t, {3, 3, 3}, 0.3f, Ease::InOutSine).SetLoops(3, LoopType::Yoyo);
    Frames(60);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, RelativeAndFromSetTheEnds) {
    t.SetLocalPosition({1, 1, 1});
    // The target is added to the start: (1, 1, 1) + (0, 3, 0) = (1, 4, 1).
    Tween::LocalMove(t, {0, 3, 0}, 0.5f).SetRelative();
    Frames(30);
    EXPECT_EQ(t.localPosition(), Vector3(1, 4, 1));

    Tween::LocalMove(t, {10, 4, 1}, 1.0f, Ease::Linear).From(Vector3(6, 4, 1));
    EXPECT_EQ(t.localPosition(), Vector3(6, 4, 1));  // put at the start at once
    // Half way from the given start of 6 to 10 is 8; the position before the call, x = 1, plays no
    // part.
    Frames(30);
    EXPECT_NEAR(X(), 8.0f, 1e-3f);
}

TEST_F(TweenTest, FromOfTheWrongKindIsRefusedWithAWarning) {
    t.SetLocalPosition({1, 0, 0});
    Tween::LocalMove(t, {3, 0, 0}, 0.5f).From(forge::Color::Red());
    EXPECT_TRUE(world.Logs().Contains("Tween From: a colour value does not fit this tween; ignored"));
    // Refusing the start value leaves the tween itself intact, and it still runs to 3.
    Frames(30);
    EXPECT_EQ(X(), 3.0f);
}

TEST_F(TweenTest, WorldMoveOfAChildUsesWorldSpace) {
    auto& parent = world.CreateGameObject("Parent");
    parent.transform().SetPosition({100, 0, 0});
    t.SetParent(&parent.transform(), false);
    Tween::Move(t, {110, 0, 0}, 0.5f);
    Frames(30);
    // World 110 under a parent at 100 is local 10. Taking the target as a local one would put the
    // box at world 210.
    EXPECT_NEAR(t.position().x, 110.0f, 1e-4f);
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndBeyond360CountsTurns) {
    auto& spinner = world.CreateGameObject("Spinner");
    Tween::LocalRotate(t, Vector3(0, 90, 0), 1.0f, Ease::Linear);
    Frames(30);
    EXPECT_NEAR(forge::Angle(t.localRotation(), forge::FromEuler({0, 45, 0})), 0.0f, 0.05f);
    // 90 frames in all, past the end, so this checks where the rotation comes to rest.
    Frames(60);
    EXPECT_NEAR(forge::Angle(t.localRotation(), forge::FromEuler({0, 90, 0})), 0.0f, 0.01f);

    // 720 degrees in one second: a quarter turn every 1/8 s.
    auto& s = spinner.transform();
    Tween::LocalRotate(s, Vector3(0, 720, 0), 1.0f, Ease::Linear, RotateMode::Beyond360);
    Frames(8);  // 2/15 s: 96 degrees
    // A turn of 96 degrees about y takes forward from +z to (sin 96, 0, cos 96), about (0.995, 0,
    // -0.105).
    Vector3 f = s.forward();
    EXPECT_NEAR(f.x, std::sin(glm::radians(96.0f)), 1e-3f);
    EXPECT_NEAR(f.z, std::cos(glm::radians(96.0f)), 1e-3f);

    // The same target in Fast mode is no turn at all.
    auto& still = world.CreateGameObject("Still");
    Tween::LocalRotate(still.transform(), Vector3(0, 720, 0), 1.0f, Ease::Linear);
    Frames(30);
    EXPECT_NEAR(forge::Angle(still.transform().localRotation(), forge::IdentityRotation()), 0.0f, 0.01f);
}

TEST_F(TweenTest, OutBackRotationOvershootsItsTarget) {
    Tween::LocalRotate(t, Vector3(0, 90, 0), 1.0f, Ease::OutBack);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        most = std::max(most, t.localEulerAngles().y);
    }
    // Some 10% past 90 is about 99 degrees. A rotation blend that clamped at its target would
    // never pass 90.
    EXPECT_GT(most, 95.0f);
    EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(TweenTest, ValueTweenOnAGetterAndSetterEndsWithItsTarget) {
    float volume = 1.0f;
    // A getter and setter name no object, so SetTarget is what ties this tween to the box and ends
    // it when the box is destroyed.
    Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f, Ease::Linear).SetTarget(box);
    Frames(30);
    EXPECT_NEAR(volume, 0.5f, 1e-3f);
    world.Destroy(box);
    Frames(30);
    EXPECT_NEAR(volume, 0.5f - 1.0f / 60.0f, 1e-3f);  // the destroying frame still moved it once
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ColourValueTweenStaysInRangeThroughAnOvershoot) {
    forge::Color colour = forge::Color::Black();
    // Records every value the setter is given, because the overshoot comes before the end and the
    // final colour would not show it.
    std::vector<forge::Color> seen;
    Tween::To([&] { return colour; },
              [&](const forge::Color& c) {
                  colour = c;
                  seen.push_back(c);
              },
              forge::Color::White(), 1.0f, Ease::OutBack);
    Frames(60);
    // The OutBack curve passes 1 on the way to white, so the tween has to limit the channel before
    // calling the setter.
    for (const auto& c : seen) EXPECT_LE(c.r, 1.0f);
    EXPECT_EQ(colour, forge::Color::White());
}

TEST_F(TweenTest, PauseAndPlayByTargetAndById) {
    auto& other = world.CreateGameObject("Other");
    Tween::LocalMove(t, {10, 0, 0}, 1.0f, Ease::Linear);
    Tween::LocalMove(other.transform(), {10, 0, 0}, 1.0f, Ease::Linear).SetId("o");
    Frames(15);
    EXPECT_EQ(Tween::Pause(t), 1);
    EXPECT_EQ(Tween::PauseById("o"), 1);
    // Paused time does not count: both tweens stay at the 2.5 reached in the first 15 frames.
    Frames(30);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    EXPECT_NEAR(other.transform().localPosition().x, 2.5f, 1e-3f);
    // Paused through the Transform, resumed through the GameObject: both name the same tween.
    Tween::Play(box);
    Tween::PlayById("o");
    Frames(15);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    EXPECT_NEAR(other.transform().localPosition().x, 5.0f, 1e-3f);
}

TEST_F(TweenTest, CompletionCallbackCanChainTheNextTween) {
    std::vector<std::string> log;
    Tween::LocalMove(t, {10, 0, 0}, 0.5f, Ease::Linear).OnComplete([&] {
        log.push_back("first");
        // Made while the system is still advancing tweens, from inside the callback of the one
        // that just ended.
        Tween::LocalMove(t, {10, 5, 0}, 0.5f, Ease::Linear).OnComplete([&] { log.push_back("second"); });
    });
    Frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    Frames(15);
    // The second tween rises 5 units in 30 frames, about 0.17 a frame, so the tolerance of 0.1
    // also pins down the frame in which it starts.
    EXPECT_NEAR(t.localPosition().y, 2.5f, 0.1f);
    Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(t.localPosition(), Vector3(10, 5, 0));
}

TEST_F(TweenTest, CallbackThatKillsAndRestartsItsOwnTweenIsSafe) {
    int completions = 0;
    TweenHandle h = Tween::LocalMove(t, {10, 0, 0}, 0.25f).SetAutoKill(false);
    // The callback holds its own copy of the handle, and mutable lets it call non-const methods on
    // that copy.
    h.OnComplete([&, h]() mutable {
        // Completions one and two restart the tween and the third kills it. At 15 frames a run
        // this is over by about frame 45 of the 120.
        if (++completions < 3) h.Restart(false);
        else Tween::Kill(t);
    });
    Frames(120);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(h.IsActive());
    // Its slot is reused by a later tween; the old handle must not reach it.
    TweenHandle next = Tween::LocalMove(t, {0, 0, 0}, 0.25f);
    // A handle carries a generation besides its index, which is how an old one can be told from
    // the slot's new tenant.
    h.Kill();
    EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstFrame) {
    int completions = 0;
    Tween::LocalMove(t, {3, 0, 0}, 0.0f).OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_EQ(X(), 3.0f);
    EXPECT_EQ(completions, 1);
}

TEST(TweenWorlds, ATransformsTweenRunsInItsOwnWorld) {
    forge::World first;
    auto& box = first.CreateGameObject("Box");
    forge::World second;  // now the current World
    // The tween must go to the World that holds the box, not to the current one. Stepping the
    // second World therefore leaves the box at 0.
    Tween::LocalMove(box.transform(), {10, 0, 0}, 0.5f);
    second.StepFrames(30);
    EXPECT_EQ(box.transform().localPosition().x, 0.0f);
    first.StepFrames(30);
    EXPECT_EQ(box.transform().localPosition().x, 10.0f);
}

TEST(TweenWithoutWorld, CallsDoNothing) {
    // No fixture here, since one would bring a World. Stops at once if a World is still current,
    // as the calls below are meant to run without any.
    ASSERT_EQ(forge::World::Current(), nullptr);
    EXPECT_EQ(Tween::RestartById("x"), 0);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    // A default handle names no tween. Its setters still return a handle, so a whole chain can run
    // without effect.
    TweenHandle h;
    h.SetDelay(1).SetId("x").Kill();
    EXPECT_FALSE(h.IsActive());
}

}  // namespace

namespace {

// A duration a frame divides into more cycles than any integer holds (a denormal one from
// code; content refuses them at load): the step must still end or loop the tween in range.
TEST_F(TweenTest, ATinyDurationEndsOrLoopsWithoutLeavingTheCycleRange) {
    // Stored as the smallest positive float, about 1.4e-45. A frame of 1/60 s divided by it is
    // about 1.2e43, beyond the largest float, so the cycle count becomes infinite before it could
    // be turned into an integer.
    const float tiny = 1e-45f;
    TweenHandle finite = Tween::LocalMove(t, {10, 0, 0}, tiny, Ease::Linear).SetLoops(3);
    world.Step();
    // Auto-kill may already have removed the finished tween, so either state passes.
    EXPECT_TRUE(finite.IsComplete() || !finite.IsActive()) << "three tiny loops are over within a frame";
    EXPECT_EQ(t.localPosition(), Vector3(10, 0, 0));

    forge::GameObject& other = world.CreateGameObject("Other");
    TweenHandle endless =
        Tween::LocalMove(other.transform(), {10, 0, 0}, tiny, Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetAutoKill(false);
    auto& tweens = world.GetSystem<forge::TweenSystem>();
    for (int i = 0; i < 5; ++i) {
        world.Step();
        const forge::TweenRecord* r = tweens.Resolve(endless.Index(), endless.Generation());
        ASSERT_NE(r, nullptr);
        // A cycle count that overflowed could turn negative, and a remainder taken from an
        // infinite quotient could be NaN, which fails both comparisons on cycleTime.
        EXPECT_GE(r->cycle, 0);
        EXPECT_GE(r->cycleTime, 0.0f);
        EXPECT_LE(r->cycleTime, r->duration);
        float x = other.transform().localPosition().x;
        // Which way the yoyo is facing after so many cycles is not fixed here, just that x stays
        // between the two ends.
        EXPECT_TRUE(x >= 0.0f && x <= 10.0f) << x;
    }
    // Even an endless tween has an end when played backwards: its start.
    endless.PlayBackwards();
    world.Step();
    EXPECT_EQ(other.transform().localPosition(), Vector3(0, 0, 0)) << "back at the start within a frame";
}

}  // namespace

namespace {

// A kept tween that stands still (paused, rewound, finished) and is set going again, each way
// there is; it must move in the very next frame, as a tween that never stopped would.
struct WakeCase {
    const char* name;
    // Plain function pointers, so the lambdas in the table capture nothing. Handle and transform
    // are both passed so that a case can go by handle, by target or by id.
    void (*stop)(TweenHandle&, forge::Transform&);
    void (*wake)(TweenHandle&, forge::Transform&);
    // The direction in which x must change after waking.
    bool backwards;
};

TEST_F(TweenTest, AStoppedTweenSetGoingAgainMovesInTheNextFrame) {
    const WakeCase cases[] = {
        {"pause, play", [](TweenHandle& h, forge::Transform&) { h.Pause(); },
         [](TweenHandle& h, forge::Transform&) { h.Play(); }, false},
        {"paused by target", [](TweenHandle&, forge::Transform& t) { Tween::Pause(t); },
         [](TweenHandle&, forge::Transform& t) { Tween::Play(t); }, false},
        {"paused by id", [](TweenHandle&, forge::Transform&) { Tween::PauseById("kept"); },
         [](TweenHandle&, forge::Transform&) { Tween::PlayById("kept"); }, false},
        {"rewound, played forward", [](TweenHandle& h, forge::Transform&) { h.Rewind(); },
         [](TweenHandle& h, forge::Transform&) { h.PlayForward(); }, false},
        {"finished, restarted", [](TweenHandle& h, forge::Transform&) { h.Complete(); },
         [](TweenHandle& h, forge::Transform&) { h.Restart(); }, false},
        {"finished, restarted by id", [](TweenHandle& h, forge::Transform&) { h.Complete(); },
         [](TweenHandle&, forge::Transform&) { Tween::RestartById("kept"); }, false},
        {"finished, played backwards", [](TweenHandle& h, forge::Transform&) { h.Complete(); },
         [](TweenHandle& h, forge::Transform&) { h.PlayBackwards(); }, true},
    };
    for (const WakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the kept tween of the previous case. It would otherwise answer to the same
        // target and id and write to the same box.
        Tween::KillAll();
        t.SetLocalPosition({0, 0, 0});
        // 6 units in 60 frames is 0.1 a frame, enough for the strict comparisons after a single
        // frame.
        TweenHandle h = Tween::LocalMove(t, {6, 0, 0}, 1.0f, Ease::Linear).SetAutoKill(false).SetId("kept");
        Frames(10);
        c.stop(h, t);
        // Lets the tween stand still for a while, so that waking it is tested and not a stop
        // undone within the same frame.
        Frames(10);
        c.wake(h, t);
        const float before = X();  // a restart has put it back at its start already
        Frames(1);
        // Paused at 1.0 it goes on to 1.1, rewound or restarted it goes from 0 to 0.1, and from
        // the end backwards from 6 to 5.9.
        if (c.backwards)
            EXPECT_LT(X(), before);
        else
            EXPECT_GT(X(), before);
    }
}

TEST_F(TweenTest, AFinishedTweenRestartedByAnEarlierTweensCallbackMovesThatSameFrame) {
    auto& other = world.CreateGameObject("Other");
    // Made first, so it runs first in the frame; the kept tween comes after it in that pass.
    TweenHandle first = Tween::LocalMove(other.transform(), {1, 0, 0}, 0.5f, Ease::Linear);
    TweenHandle kept = Tween::LocalMove(t, {6, 0, 0}, 0.1f, Ease::Linear).SetAutoKill(false);
    // The handle is captured by value, so the callback does not depend on the local variable.
    first.OnComplete([kept]() mutable { kept.Restart(); });
    Frames(29);
    EXPECT_EQ(X(), 6.0f);  // long finished
    Frames(1);             // the first ends and restarts the kept one, which then takes a step
    // 0.1 s is 6 frames, so one step covers 1 of the 6 units. A restart that waited for the next
    // frame's pass would leave x at 0.
    EXPECT_NEAR(X(), 1.0f, 1e-3f);
}

// Tweens advance in the order they were made, so of two on one object the later one's value
// stands at the end of the frame, whichever of them was woken last.
TEST_F(TweenTest, AWokenTweenKeepsItsPlaceInCreationOrder) {
    // A short one: its first step alone takes the box well past 0.
    TweenHandle earlier = Tween::LocalMove(t, {6, 0, 0}, 0.05f, Ease::Linear).SetAutoKill(false);
    // Paused before its first frame, so it has yet to move the box when it is woken later.
    earlier.Pause();
    // Fifty kept tweens lie between the two on the box. They finish after 6 frames, so the earlier
    // tween is woken into a long row of idle ones and must still run ahead of the later one.
    for (int i = 0; i < 50; ++i)
        Tween::LocalMove(world.CreateGameObject("Idle").transform(), {1, 0, 0}, 0.1f, Ease::Linear).SetAutoKill(false);
    Tween::LocalMove(t, {-6, 0, 0}, 1.0f, Ease::Linear);
    Frames(10);  // the idle ones long finished; only the later tween on the box moves
    earlier.Play();
    Frames(1);
    // Eleven frames at 0.1 each make -1.1. The earlier tween covers a third of its way to 6 in one
    // step, so x would be above 0 if it had written last.
    EXPECT_NEAR(X(), -6.0f * 11 / 60, 1e-4f);  // the later tween wrote last
    // Both tweens are over by now, and the box rests at the end of the later one.
    Frames(60);
    EXPECT_EQ(X(), -6.0f);
}

}  // namespace
