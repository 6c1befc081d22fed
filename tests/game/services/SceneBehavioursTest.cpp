// The designer's drop-in behaviours: moves after a wobble, timed or resting switch-offs,
// contacts and rays forwarded to event lists, and the collect effect's out-and-home flight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/data/EventList.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugLines.h"
#include "game/services/CollisionDetect.h"
#include "game/services/MoveTo.h"
#include "game/services/TakeEffect.h"
#include "game/services/Unactive.h"
#include "game/services/raycastDetect.h"

namespace {

// Counts the calls an event list makes to it.
class Tally : public forge::Component {
public:
    // Public so that tests can read the count directly; it is never reset, so later checks in a
    // test count from the start of its scene.
    int hits = 0;
    void Hit() { ++hits; }
    template <class V>
    void Reflect(V& v) {
        // Publishes Hit under the name the scenes pass to an event list's Add, which is how a list
        // reaches it.
        v.Method("Hit", &Tally::Hit);
    }
};
FORGE_COMPONENT(Tally);

// Frame time and physics step are set apart: by default a second holds 60 frames but 50 physics
// steps, which lets a test tell which of the two drives a behaviour.
forge::WorldSettings Settings(float frame = 1.0f / 60.0f, float fixed = 0.02f) {
    forge::WorldSettings s;
    s.frameTime = frame;
    s.fixedDeltaTime = fixed;
    return s;
}

// An inactive object, so a component's fields can be set before its OnEnable runs.
template <class T>
T& Build(forge::World& world, const char* name, forge::Vector3 at = {0, 0, 0}) {
    forge::GameObject& g = world.CreateGameObject(name);
    // Switched off before the component is added, so the caller can fill in fields and must then
    // call SetActive(true) itself to start the behaviour.
    g.SetActive(false);
    g.transform().SetPosition(at);
    return g.AddComponent<T>();
}

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(const forge::Vector3& a, const forge::Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// ---- MoveTo ---------------------------------------------------------------------------------

TEST(MoveTo, StartPhaseWaitsAFrameThenEasesTowardsAWobbleGoalAtDepthZero) {
    forge::World world(Settings());
    auto& move = Build<game::MoveTo>(world, "Coin", {1, 1, 6});
    move.type = game::MoveToType::WorldPosition;
    move.MoveToPosition.Position = {100, 100, 100};
    // With both distances equal only the sign on each axis is left open, which is why the steps
    // below are compared by absolute value.
    move.delay = {1.0f, 2.0f, 2.0f};  // the wobble is exactly 2 units on x and on y
    move.MoveSpeed = 3;
    move.gameObject().SetActive(true);

    world.Step();
    ExpectNear(move.transform().position(), {1, 1, 6});  // the goal is chosen, nothing moves
    const forge::Vector3 before = move.transform().position();
    world.Step();
    const forge::Vector3 step = move.transform().position() - before;
    // A share MoveSpeed × dt of the gap to (1 ± 2, 1 ± 2, 0).
    const float share = 3.0f / 60.0f;
    // The share is 0.05, so a gap of 2 gives a step of 0.1 on x and on y, in either direction.
    EXPECT_NEAR(std::abs(step.x), 2 * share, 1e-4f);
    EXPECT_NEAR(std::abs(step.y), 2 * share, 1e-4f);
    // Depth has no wobble: the gap from 6 to 0 gives exactly -0.3, sign included.
    EXPECT_NEAR(step.z, -6 * share, 1e-4f);

    // Until the delay is over the object stays near its wobble, far from the real goal.
    world.StepFrames(55);
    // One eased step and 55 more leave 6 × 0.95^56, about 0.34, of the depth. The 57 frames so far
    // make 0.95 s, just short of the one-second delay.
    EXPECT_LT(move.transform().position().z, 1.0f);
    // A wobble goal 2 off on both axes is about 2.83 away, so 3 leaves a little room, while the
    // real goal at 100 would be far outside.
    EXPECT_LT(forge::Distance(move.transform().position(), {1, 1, 0}), 3.0f);

    // Re-enabling starts the wobble again: again a frame without a move.
    world.StepFrames(30);
    // By now 87 frames, 1.45 s, have run, so the delay is over and the object is on its way to the
    // real goal; an unbroken move would show in the next step.
    move.gameObject().SetActive(false);
    move.gameObject().SetActive(true);
    const forge::Vector3 atRestart = move.transform().position();
    world.Step();
    ExpectNear(move.transform().position(), atRestart);
}

// One row per kind of goal, plus rows whose goal cannot be resolved. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct MoveCase {
    const char* name;
    game::MoveToType type;
    const char* tag;
    bool setTarget;
    forge::Vector3 expected;  // where the object ends (its start when it must not move)
};

class MoveToKinds : public ::testing::TestWithParam<MoveCase> {};

// The delay is zero here, so there is no wobble phase and the first step already heads for the
// goal.
TEST_P(MoveToKinds, StepAtConstantSpeedAndLandOnTheGoal) {
    const MoveCase& c = GetParam();
    forge::World world(Settings());
    // A parent away from the origin shows local and world goals apart.
    forge::GameObject& parent = world.CreateGameObject("Parent");
    parent.transform().SetPosition({0, 0, 10});
    forge::GameObject& target = world.CreateGameObject("Target");
    target.tag = "Player";
    target.transform().SetPosition({0, 0, 13});

    auto& move = Build<game::MoveTo>(world, "Mover");
    // Passing false keeps the local position, so the mover starts at the parent's place, world z =
    // 10, and not at the origin.
    move.transform().SetParent(&parent.transform(), false);
    move.type = c.type;
    move.Tag.Tag = c.tag;
    if (c.setTarget) move._Transfrom.TargetTransfrom = forge::Ref<forge::GameObject>(&target);
    // The same numbers serve two rows: read as local they mean world z = 12 under the parent, read
    // as world they mean z = 2.
    move.MoveToPosition.Position = {0, 0, 2};
    move.delay.Delay = 0;
    move.MoveSpeed = 6;
    move.gameObject().SetActive(true);
    // Taken after activation and before the first step, so it is the baseline for both the speed
    // check and the rows that stay.
    const forge::Vector3 start = move.transform().position();

    world.Step();
    const float moved = forge::Distance(move.transform().position(), start);
    // Rows that must stay expect their own start, so the speed check is skipped for them and the
    // final position check covers them.
    if (forge::Distance(c.expected, start) > 0) {
        // Speed 6 at 60 frames a second gives 0.1 a frame, whatever the distance to the goal; the
        // easing of the start phase would give a share of the gap instead.
        EXPECT_NEAR(moved, 6.0f / 60.0f, 1e-4f);
    }
    // 120 frames cover up to 12 units. The longest way is WorldPosition, 8 units from z = 10 to z
    // = 2, so every row has time to land and must then hold still.
    world.StepFrames(120);
    ExpectNear(move.transform().position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MoveToKinds,
    ::testing::Values(MoveCase{"ByTag", game::MoveToType::Tag, "Player", false, {0, 0, 13}},
                      MoveCase{"OneLetterTagNeverMoves", game::MoveToType::Tag, "P", false, {0, 0, 10}},
                      MoveCase{"UnknownTagStays", game::MoveToType::Tag, "Nobody", false, {0, 0, 10}},
                      MoveCase{"TargetObject", game::MoveToType::TargetObject, "", true, {0, 0, 13}},
                      MoveCase{"UnsetTargetStays", game::MoveToType::TargetObject, "", false, {0, 0, 10}},
                      MoveCase{"LocalPosition", game::MoveToType::LocalPosition, "", false, {0, 0, 12}},
                      MoveCase{"WorldPosition", game::MoveToType::WorldPosition, "", false, {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// While pushes are left, each frame sets the goal one Direction ahead of where the object is now,
// not ahead of the old goal. The goals are therefore 1, 1.05 and 1.1, and three pushes do not add
// up to three units.
TEST(MoveTo, AddPositionPushesTheGoalAheadLoopTimesThenFinishesTheLastStep) {
    forge::World world(Settings());
    auto& move = Build<game::MoveTo>(world, "Step");
    move.type = game::MoveToType::AddPosition;
    move._Direction = {3, {0, 0, 1}};
    move.delay.Delay = 0;
    move.MoveSpeed = 3;  // 0.05 a frame
    move.gameObject().SetActive(true);

    for (int frame = 1; frame <= 3; ++frame) {
        world.Step();
        EXPECT_NEAR(move.transform().position().z, 0.05f * frame, 1e-5f) << "frame " << frame;
    }
    // The last goal was one unit ahead of z = 0.1; the object finishes that step and stays.
    world.StepFrames(60);
    // From 0.15 the remaining 0.95 takes 19 frames at 0.05, so 60 frames also show that it stops
    // there.
    EXPECT_NEAR(move.transform().position().z, 1.1f, 1e-5f);

    // The step count survives a re-activation: the object heads back to its old goal only.
    move.transform().SetPosition({0, 0, 0});
    move.gameObject().SetActive(false);
    move.gameObject().SetActive(true);
    world.StepFrames(60);
    EXPECT_NEAR(move.transform().position().z, 1.1f, 1e-5f);
}

// ---- Unactive -------------------------------------------------------------------------------

int FramesUntilInactive(forge::World& world, forge::GameObject& g, int limit = 1000) {
    // Counts from 1, so the result is the number of frames stepped, including the one that
    // switched the object off. The object is read after every step and must therefore survive; the
    // destroy test watches a Ref instead.
    for (int i = 1; i <= limit; ++i) {
        world.Step();
        if (!g.activeSelf()) return i;
    }
    // Running out of frames gives -1, which as a time is -0.01 s and fails the callers' range
    // checks.
    return -1;
}

TEST(Unactive, TimerModeWaitsTheStartDelayOnlyOnTheFirstActivation) {
    // Frames of 0.01 s keep the rounding small: the 0.05 s tolerance below is five frames.
    forge::World world(Settings(0.01f));
    auto& u = Build<game::Unactive>(world, "Smoke");
    u.unactiveOn = game::UnactiveOn::Timer;
    u.StartDelay = 1;
    u.Timer = 2;
    u.EndDelay = 0.5f;
    u.gameObject().SetActive(true);
    EXPECT_TRUE(u.IsActive);
    // 1 s start delay + 2 s timer + 0.5 s end delay = 3.5 s.
    EXPECT_NEAR(FramesUntilInactive(world, u.gameObject()) * 0.01f, 3.5f, 0.05f);
    EXPECT_FALSE(u.IsActive);

    u.gameObject().SetActive(true);
    // The second activation skips the start delay: 2 + 0.5 = 2.5 s.
    EXPECT_NEAR(FramesUntilInactive(world, u.gameObject()) * 0.01f, 2.5f, 0.05f);
}

TEST(Unactive, DestroyEndsTheObjectItself) {
    forge::World world(Settings(0.01f));
    auto& u = Build<game::Unactive>(world, "Debris");
    u.unactiveOn = game::UnactiveOn::Timer;
    u.FinalAction = game::Unactive_Destroy::Destroy;
    u.Timer = 0.2f;
    // A Ref turns false once its object is destroyed, whereas u would then be a dangling
    // reference. Nothing below this line may use u.
    forge::Ref<forge::GameObject> debris(&u.gameObject());
    debris->SetActive(true);
    // 0.15 s is short of the 0.2 s timer and the next wait brings the total to 0.35 s, so the
    // object must go between the two checks.
    world.StepSeconds(0.15f);
    ASSERT_TRUE(debris);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(debris);
}

// Neither object sets unactiveOn, so this test also depends on resting being the default mode.
TEST(Unactive, SleepModeEndsOnceTheBodyRestsAndNeverWithoutABody) {
    forge::World world(Settings(0.02f));
    auto& resting = Build<game::Unactive>(world, "Crate");
    resting.gameObject().AddComponent<forge::BoxCollider>();
    auto& body = resting.gameObject().AddComponent<forge::Rigidbody>();
    // Without this the crate would fall, since nothing is below it, and its velocity would not
    // stay as the test sets it.
    body.SetUseGravity(false);
    auto& bodiless = Build<game::Unactive>(world, "Marker", {10, 0, 0});
    resting.gameObject().SetActive(true);
    bodiless.gameObject().SetActive(true);

    // A moving body is awake: nothing happens however long it goes.
    body.SetVelocity({1, 0, 0});
    world.StepSeconds(1);
    EXPECT_TRUE(resting.gameObject().activeSelf());

    body.SetVelocity({0, 0, 0});
    // Put to sleep by hand, so the test does not depend on how long physics waits before it lets a
    // still body rest.
    body.Sleep();
    world.StepFrames(2);
    EXPECT_FALSE(resting.gameObject().activeSelf());
    world.StepSeconds(3);
    // With no Rigidbody there is nothing that could come to rest, so the object stays on after
    // more than four seconds in all.
    EXPECT_TRUE(bodiless.gameObject().activeSelf());
}

// ---- CollisionDetect ------------------------------------------------------------------------

struct ContactScene {
    // Frame and physics step have the same length, so stepping one frame advances physics by a
    // matching amount and each position of a visitor gets its turn.
    forge::World world{Settings(0.02f, 0.02f)};
    // The three counters stay null until MakeDetector has run; it must be called before a test
    // reads them, and once per scene.
    Tally* enter = nullptr;
    Tally* stay = nullptr;
    Tally* exit = nullptr;

    game::CollisionDetect& MakeDetector(game::CollideType kind, std::vector<std::string> tags, bool trigger) {
        auto& d = Build<game::CollisionDetect>(world, "Pad");
        d.colliderType = kind;
        d.Target = std::move(tags);
        d.gameObject().AddComponent<forge::BoxCollider>().SetIsTrigger(trigger);
        forge::GameObject& listeners = world.CreateGameObject("Listeners");
        // Three Tally components share one object, yet each list is bound to a particular
        // component, so the phases are counted apart.
        enter = &listeners.AddComponent<Tally>();
        stay = &listeners.AddComponent<Tally>();
        exit = &listeners.AddComponent<Tally>();
        // Expected and not asserted, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(d.EnterAction.Add(*enter, "Hit"));
        EXPECT_TRUE(d.StayEvent.Add(*stay, "Hit"));
        EXPECT_TRUE(d.ExitEvent.Add(*exit, "Hit"));
        d.gameObject().SetActive(true);
        return d;
    }
    // A kinematic ball that passes through the pad at x = 0 in a few steps.
    forge::GameObject& MakeVisitor(const char* tag) {
        forge::GameObject& g = world.CreateGameObject("Visitor");
        g.tag = tag;
        g.transform().SetPosition({-3, 0, 0});
        g.AddComponent<forge::SphereCollider>();
        // Kinematic, so gravity and contacts do not move it and the positions written in
        // PassThrough are the path it takes.
        g.AddComponent<forge::Rigidbody>().SetIsKinematic(true);
        return g;
    }
    void PassThrough(forge::GameObject& visitor) {
        // Thirteen positions, from -3 to 3 in halves. The limit lies slightly above 3 so that the
        // last position is included.
        for (float x = -3; x <= 3.01f; x += 0.5f) {
            visitor.transform().SetPosition({x, 0, 0});
            world.Step();
        }
    }
};

TEST(CollisionDetect, TriggerContactsFireEachPhaseOncePerListedTag) {
    ContactScene s;
    s.MakeDetector(game::CollideType::Trigger, {"Player", "Soldier", "Player"}, true);
    forge::GameObject& player = s.MakeVisitor("Player");
    s.PassThrough(player);
    EXPECT_EQ(s.enter->hits, 2);  // "Player" is listed twice
    EXPECT_EQ(s.exit->hits, 2);
    EXPECT_GT(s.stay->hits, 0);
    // Each stay tick also fires once per matching entry, here twice, so the total is even however
    // many ticks the crossing took.
    EXPECT_EQ(s.stay->hits % 2, 0);

    forge::GameObject& stranger = s.MakeVisitor("Untagged");
    // The counter already holds the player's hits, so the stranger is judged by whether it grows.
    // The player stays parked at x = 3, past the pad.
    const int enters = s.enter->hits;
    s.PassThrough(stranger);
    EXPECT_EQ(s.enter->hits, enters);
}

TEST(CollisionDetect, HearsOnlyTheContactKindItWasSetTo) {
    // Set to solid collisions, on a trigger: a visitor passing through fires nothing.
    ContactScene triggerPad;
    triggerPad.MakeDetector(game::CollideType::collision, {"Player"}, true);
    triggerPad.PassThrough(triggerPad.MakeVisitor("Player"));
    // The sum is zero only if all three are, since the counters never go down.
    EXPECT_EQ(triggerPad.enter->hits + triggerPad.stay->hits + triggerPad.exit->hits, 0);

    // Set to solid collisions, on a solid pad: a falling crate landing on it fires enter.
    ContactScene solidPad;
    solidPad.MakeDetector(game::CollideType::collision, {"Player"}, false);
    forge::GameObject& crate = solidPad.world.CreateGameObject("Crate");
    crate.tag = "Player";
    // Both boxes are one unit high, so the crate's underside starts at 1.0 and the pad's top is at
    // 0.5: the contact begins by falling and not at creation.
    crate.transform().SetPosition({0, 1.5f, 0});
    crate.AddComponent<forge::BoxCollider>();
    crate.AddComponent<forge::Rigidbody>();
    solidPad.world.StepSeconds(1);
    // Exactly one enter while the crate lies on the pad; the lasting contact is reported through
    // stay.
    EXPECT_EQ(solidPad.enter->hits, 1);
    EXPECT_GT(solidPad.stay->hits, 0);
}

// ---- raycastDetect --------------------------------------------------------------------------

struct RayScene {
    // Frames and physics steps differ in length, so the number of hits shows which tick a feeler
    // casts on.
    forge::World world{Settings(1.0f / 60.0f, 0.02f)};
    Tally* on = nullptr;
    Tally* out = nullptr;
    forge::GameObject* wall = nullptr;

    game::raycastDetect& MakeFeeler(game::CastType kind, std::vector<std::string> tags, float distance = 10) {
        wall = &world.CreateGameObject("Wall");
        wall->tag = "Enemy";
        // A layer of its own, which the mask test can leave out or single out.
        wall->SetLayer(4);
        // Straight ahead of the eye, which stands at the origin and looks along +z unless a test
        // turns it.
        wall->transform().SetPosition({0, 0, 5});
        wall->AddComponent<forge::BoxCollider>();
        auto& r = Build<game::raycastDetect>(world, "Eye");
        r.casttype = kind;
        r.Targets = std::move(tags);
        r.Distance = distance;
        forge::GameObject& listeners = world.CreateGameObject("Listeners");
        on = &listeners.AddComponent<Tally>();
        out = &listeners.AddComponent<Tally>();
        EXPECT_TRUE(r.Onaction.Add(*on, "Hit"));
        EXPECT_TRUE(r.OutAction.Add(*out, "Hit"));
        r.gameObject().SetActive(true);
        return r;
    }
};

TEST(raycastDetect, FiresOneListOnEveryTickAndEachListedTagOnItsOwn) {
    RayScene s;
    auto& eye = s.MakeFeeler(game::CastType::EveryFrame, {"Enemy", "Gate", "Enemy"});
    // The eye casts once a frame, but the matching list runs once per listed entry: 3 frames × 2
    // entries of "Enemy" = 6.
    s.world.StepFrames(3);
    EXPECT_EQ(s.on->hits, 6);  // "Enemy" listed twice, three frames
    // "Gate" matches nothing, yet the out list stays quiet: one matching entry is enough to hold
    // it back.
    EXPECT_EQ(s.out->hits, 0);
    ASSERT_TRUE(eye.LastHit().collider);
    EXPECT_EQ(&eye.LastHit().collider->gameObject(), s.wall);

    s.wall->tag = "Untagged";  // something unlisted ahead
    s.world.StepFrames(2);
    // One call a frame, though three tags are listed and none matches.
    EXPECT_EQ(s.out->hits, 2);
    // The tag goes back first, so that looking away is the only reason left for a miss.
    s.wall->tag = "Enemy";
    eye.transform().SetEulerAngles({0, 180, 0});  // looking away: nothing ahead
    s.world.StepFrames(2);
    EXPECT_EQ(s.on->hits, 6);
    EXPECT_EQ(s.out->hits, 4);
}

TEST(raycastDetect, DistanceAndLayerMaskLimitWhatIsSeen) {
    RayScene shortSight;
    shortSight.MakeFeeler(game::CastType::EveryFrame, {"Enemy"}, 3);  // the wall's face is at 4.5
    shortSight.world.Step();
    EXPECT_EQ(shortSight.out->hits, 1);

    RayScene masked;
    auto& eye = masked.MakeFeeler(game::CastType::EveryFrame, {"Enemy"});
    // Every bit but the wall's, so the ray passes through it and the frame counts as a miss.
    eye.LayerMask = ~(1 << 4);
    masked.world.Step();
    EXPECT_EQ(masked.out->hits, 1);
    // Now only the wall's bit. The mask is changed between frames without re-activating the eye,
    // so each cast has to read the current value.
    eye.LayerMask = 1 << 4;
    masked.world.Step();
    EXPECT_EQ(masked.on->hits, 1);
}

TEST(raycastDetect, DrawsItsRayForTheDeveloperInTheChosenColour) {
    RayScene s;
    auto& eye = s.MakeFeeler(game::CastType::EveryFrame, {"Enemy"}, 7);
    s.world.Step();
    EXPECT_TRUE(s.world.GetSystem<forge::DebugLines>().LastFrame().empty());  // none asked for
    eye.DebugRay = game::Debuging::GreenLine;
    // At height 1 the ray passes over the wall, whose top is at 0.5, so the line checked below
    // belongs to a cast that misses.
    eye.transform().SetPosition({0, 1, 0});
    s.world.Step();
    const auto& lines = s.world.GetSystem<forge::DebugLines>().LastFrame();
    ASSERT_EQ(lines.size(), 1u);
    ExpectNear(lines[0].from, {0, 1, 0});
    ExpectNear(lines[0].to, {0, 1, 7});  // the whole reach, whether or not it hit
    // Only the dominance of green is checked, so the exact shade can change without breaking the
    // test.
    EXPECT_GT(lines[0].color.g, lines[0].color.r);
    EXPECT_GT(lines[0].color.g, lines[0].color.b);
}

TEST(raycastDetect, CastsOnTheTickItWasSetTo) {
    RayScene fixed;
    fixed.MakeFeeler(game::CastType::FixUpdate, {"Enemy"});
    fixed.world.StepSeconds(1);
    // 1 s / 0.02 s = 50 casts, give or take one for rounding at the ends; casting once a frame
    // would give 60.
    EXPECT_NEAR(fixed.on->hits, 50, 1);  // physics steps of 0.02 s, not 60 frames

    RayScene late;
    late.MakeFeeler(game::CastType::AfterFrame, {"Enemy"});
    late.world.StepFrames(7);
    EXPECT_EQ(late.on->hits, 7);
}

// ---- TakeEffect -----------------------------------------------------------------------------

struct EffectScene {
    // Frames of 0.01 s, so 0.3 s of flight is 30 steps and times can be read off a frame count.
    forge::World world{Settings(0.01f)};
    forge::GameObject* commander = nullptr;
    game::TakeEffect* effect = nullptr;

    // The target is written after activation, so an effect that read it only in OnEnable would
    // find none. The start at -50 makes the placing over the target unmistakable.
    explicit EffectScene(bool right) {
        commander = &world.CreateGameObject("Commander");
        commander->transform().SetPosition({2, 0, 4});
        effect = &Build<game::TakeEffect>(world, "CollectEffect", {-50, -50, -50});
        // As the pool hands it out: active first, then its user writes the target.
        effect->gameObject().SetActive(true);
        effect->Target = forge::Ref<forge::GameObject>(commander);
        effect->Right = right;
    }
};

TEST(TakeEffect, BurstsOutSidewaysThenHomesOverTheTargetAndSwitchesOff) {
    for (bool right : {true, false}) {
        EffectScene s(right);
        s.world.Step();
        // Placed over the target at the end of its first frame.
        ExpectNear(s.effect->transform().position(), {2, 1.5f, 4});
        s.world.StepSeconds(0.3f);
        const float side = s.effect->transform().position().x - 2;
        // The expected speed of 10 units a second is the component's default, as the scene does
        // not set it: 10 × 0.3 = 3 units.
        EXPECT_NEAR(std::abs(side), 10 * 0.3f, 0.05f) << right;
        // Right decides the side: true flies towards +x, false towards -x.
        EXPECT_EQ(side > 0, right);

        // Counts only the way from here on. The 31 added below are the frames already run: one for
        // the placing and 30 for the 0.3 s.
        int frames = 0;
        // The cap makes an effect that never switches off fail the time check instead of hanging
        // the test.
        while (s.effect->gameObject().activeSelf() && frames < 500) {
            s.world.Step();
            ++frames;
        }
        // About GoingOutTime out and as long back.
        EXPECT_NEAR((frames + 31) * 0.01f, 1.0f, 0.05f) << right;
        EXPECT_LT(forge::Distance(s.effect->transform().position(), {2, 1.5f, 4}), 0.5f);
    }
}

TEST(TakeEffect, SwitchesOffTheFrameAfterItsTargetIsCleared) {
    EffectScene s(true);
    // Only 0.1 s of a flight that lasts about 1 s, so a switch-off after this comes from the lost
    // target and not from arriving.
    s.world.StepFrames(10);
    ASSERT_TRUE(s.effect->gameObject().activeSelf());
    s.effect->Target = {};
    s.world.Step();
    EXPECT_FALSE(s.effect->gameObject().activeSelf());

    // A target destroyed in flight reads as cleared too.
    EffectScene gone(false);
    gone.world.StepFrames(10);
    gone.world.Destroy(*gone.commander);
    // Two frames here against one above: the target is removed through the world and not cleared
    // on the effect directly.
    gone.world.StepFrames(2);
    EXPECT_FALSE(gone.effect->gameObject().activeSelf());
}

}  // namespace
