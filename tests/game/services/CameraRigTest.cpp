// The camera rig's follow step: per-axis follow with an offset, eased and one-tick moves, the
// camera's return to its start pose or a preset, the distance holder, the look-at turn, and
// the tick the step runs in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/services/CameraManager.h"

namespace {

using forge::Quaternion;
using forge::Transform;
using forge::Vector3;
using game::CameraManager;
using game::FollowType;

constexpr float kFrame = 1.0f / 60;

// Compares axis by axis, so a failure names the component that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle between two rotations, in degrees.
float DegreesBetween(const Quaternion& a, const Quaternion& b) { return forge::Angle(a, b); }

// A rig as the camera rig prefab builds it: rig → main holder → distance holder → camera, and
// a target to follow. Nothing is wired that a test does not ask for.
class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        rigObject = &world.CreateGameObject("Rig");
        // Left inactive so that a test can fill in the control fields first; Wake then enables a
        // rig that is already configured.
        rigObject->SetActive(false);
        rig = &rigObject->AddComponent<CameraManager>();
        holder = &world.CreateGameObject("MainCameraHolder", &rigObject->transform()).transform();
        distance = &world.CreateGameObject("CameraDistanceHolder", holder).transform();
        forge::GameObject& cam = world.CreateGameObject("Camera", distance);
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<forge::Camera>();
        // This local pose, (0, 8, -8) pitched down 35 degrees, is the start pose that the
        // recording and return tests expect.
        camera->transform().SetLocalPosition({0, 8, -8});
        camera->transform().SetLocalRotation(forge::FromEuler({35, 0, 0}));
        target = &world.CreateGameObject("Target").transform();
        game::CamControl& c = rig->camControl;
        c.MainCameraHolder = holder;
        c.CameraDistanceHolder = distance;
        c.MainCam = camera;
    }
    // Call this after setting whatever the rig should see when it starts.
    void Wake() { rigObject->SetActive(true); }

    game::CamControl& Control() { return rig->camControl; }
    Transform& CameraTransform() { return camera->transform(); }

    forge::World world;
    forge::GameObject* rigObject = nullptr;
    CameraManager* rig = nullptr;
    Transform* holder = nullptr;
    Transform* distance = nullptr;
    forge::Camera* camera = nullptr;
    Transform* target = nullptr;
};

// The static `cm` is already set on waking, before any step, while the start pose is checked after
// the first frame has run.
TEST_F(CameraRig, StoresItselfAndRecordsTheCameraPoseOnItsFirstFrame) {
    Wake();
    EXPECT_EQ(CameraManager::cm.Get(), rig);
    world.Step();
    ExpectNear(Control().CamInitPosition, {0, 8, -8});
    EXPECT_LT(DegreesBetween(Control().CamInitRotation, forge::FromEuler({35, 0, 0})), 0.01f);
    // Taken once: moving the camera later does not change the start pose.
    CameraTransform().SetLocalPosition({1, 1, 1});
    world.Step();
    ExpectNear(Control().CamInitPosition, {0, 8, -8});
}

// With axis factors (1, 0, 1) and offset (0, 5, -10), a target at (3, 7, 4) gives the goal (3, 0 +
// 5, 4 - 10) = (3, 5, -6). The zero factor drops the target's height but not the offset.
TEST_F(CameraRig, FollowsPerAxisWithTheOffsetAddedSoAZeroAxisStaysAtTheOffset) {
    Control().AxesFolloweSpeed = {1, 0, 1};
    Control().CameraOffset = {0, 5, -10};
    Control().CameraTarget = target;
    target->SetPosition({3, 7, 4});
    Wake();
    world.StepSeconds(3);
    ExpectNear(holder->position(), {3, 5, -6}, 1e-3f);
    // The target climbs and moves on; the holder follows x and z only.
    target->SetPosition({-2, 40, 10});
    // Height is checked on every frame, not just at the end, so a brief rise toward the target at
    // y = 40 would be caught as well.
    for (int i = 0; i < 180; ++i) {
        world.Step();
        EXPECT_NEAR(holder->position().y, 5, 1e-3f);
    }
    ExpectNear(holder->position(), {-2, 5, 0}, 1e-3f);
}

// The share is speed / 60 for one frame, capped at 1: speed 30 closes half the gap, 6 a tenth, and
// 240 would give 4 but must not carry the holder past the target.
TEST(CameraFollow, ClosesTheShareRateTimesDtOfTheGapAndJumpsWhenThatReachesOne) {
    struct Case {
        float speed;
        float share;  // of the gap closed in one frame
    };
    for (Case c : std::vector<Case>{{30, 0.5f}, {6, 0.1f}, {60, 1}, {240, 1}, {0, 0}}) {
        SCOPED_TRACE(c.speed);
        forge::World w;
        Transform& h = w.CreateGameObject("Holder").transform();
        Transform& t = w.CreateGameObject("Target").transform();
        auto& r = w.CreateGameObject("Rig").AddComponent<CameraManager>();
        r.camControl.MainCameraHolder = &h;
        r.camControl.CameraTarget = &t;
        r.camControl.CameraFollowSpeed = c.speed;
        t.SetPosition({12, -6, 30});
        w.Step();
        // A full share must land on the goal with no rounding left over, so it is compared
        // exactly; partial moves get a tolerance.
        if (c.share == 1)
            EXPECT_EQ(h.position(), Vector3(12, -6, 30));  // onto the goal exactly
        else
            ExpectNear(h.position(), Vector3(12, -6, 30) * c.share);
    }
}

// The camera is pushed off its recorded pose, sideways by 10 units and round by 40 degrees. One
// frame at a tenth of the gap leaves 9 units and 36 degrees, and three seconds close the rest.
TEST_F(CameraRig, CameraEasesBackToItsStartPose) {
    Control().CameraTarget = target;
    Control().cameraTransactionSpeed = 6;  // a tenth of the gap per frame
    Wake();
    world.Step();  // start pose recorded
    CameraTransform().SetLocalPosition({10, 8, -8});
    CameraTransform().SetLocalRotation(forge::FromEuler({35, 40, 0}));
    world.Step();
    ExpectNear(CameraTransform().localPosition(), {9, 8, -8});
    EXPECT_NEAR(DegreesBetween(CameraTransform().localRotation(), forge::FromEuler({35, 0, 0})), 36, 0.2f);
    world.StepSeconds(3);
    ExpectNear(CameraTransform().localPosition(), {0, 8, -8}, 1e-3f);
    EXPECT_LT(DegreesBetween(CameraTransform().localRotation(), forge::FromEuler({35, 0, 0})), 0.05f);
}

TEST_F(CameraRig, ZoomGoesToThePresetAndStaysPutWithoutAUsablePreset) {
    Transform& preset = world.CreateGameObject("ZoomIn", distance).transform();
    preset.SetLocalPosition({0, 4, -3});
    preset.SetLocalRotation(forge::FromEuler({20, 0, 0}));
    Transform& gone = world.CreateGameObject("Gone", distance).transform();
    Control().Targets = {&preset, &gone};
    Control().CameraTarget = target;
    Control().TargetZoom = true;
    Wake();
    world.Step();
    // Destroyed after the rig has started, so entry 1 of Targets is inside the list but no longer
    // leads to anything.
    world.Destroy(gone.gameObject());

    struct Case {
        const char* what;
        int index;
        bool toPreset;
    };
    for (Case c : std::vector<Case>{{"index beyond Targets", 5, false},
                                    {"negative index", -1, false},
                                    {"destroyed entry", 1, false},
                                    {"valid preset", 0, true}}) {
        SCOPED_TRACE(c.what);
        // Each row begins from a pose that is neither the start pose nor the preset. Staying there
        // proves that an unusable index does not send the camera back to its start either.
        CameraTransform().SetLocalPosition({2, 9, -7});
        CameraTransform().SetLocalRotation(forge::FromEuler({30, 10, 0}));
        Control().TargetIndex = c.index;
        // Four seconds would make even a slow drift visible in the rows that must stay put.
        world.StepSeconds(4);
        if (c.toPreset) {
            ExpectNear(CameraTransform().localPosition(), {0, 4, -3}, 1e-3f);
            EXPECT_LT(DegreesBetween(CameraTransform().localRotation(), forge::FromEuler({20, 0, 0})), 0.05f);
        } else {
            ExpectNear(CameraTransform().localPosition(), {2, 9, -7}, 1e-5f);
            EXPECT_LT(DegreesBetween(CameraTransform().localRotation(), forge::FromEuler({30, 10, 0})), 0.01f);
        }
    }
}

// The wanted local position is (0, 0, CameraDistance), so x and y ease to zero along with the
// depth. At speed 6, a tenth per frame, (1, 2, 3) becomes (0.9, 1.8, 2.65) after one step.
TEST_F(CameraRig, DistanceHolderSlidesToTheWantedDepthEvenWithoutATarget) {
    distance->SetLocalPosition({1, 2, 3});
    Control().CameraFollowSpeed = 6;
    rig->SetCameraDistance(-0.5f);
    EXPECT_EQ(Control().CameraDistance, -0.5f);
    Wake();
    world.Step();
    ExpectNear(distance->localPosition(), {0.9f, 1.8f, 3 + (-0.5f - 3) * 0.1f});
    world.StepSeconds(3);
    ExpectNear(distance->localPosition(), {0, 0, -0.5f}, 1e-3f);
    EXPECT_EQ(holder->position(), Vector3(0));  // no target: the holder stays
}

// The limit is strict: a target exactly 1 away does not turn the holder, 1.01 does. (0.5, 0, 0.5)
// is about 0.71 away, although its x and z add up to 1.
TEST_F(CameraRig, TurnsToTheLookAtTargetOnlyWhenMoreThanOneUnitAway) {
    Transform& look = world.CreateGameObject("LookAt").transform();
    Control().LookAtTarget = &look;
    Wake();
    struct Case {
        Vector3 at;
        bool turns;
    };
    for (Case c : std::vector<Case>{{{1, 0, 0}, false},
                                    {{0, 0, -1}, false},
                                    {{0.5f, 0, 0.5f}, false},
                                    {{1.01f, 0, 0}, true},
                                    {{0, 0, -3}, true},
                                    {{4, 3, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        // Turned back to identity for each row, so a turn left from the row before cannot pass for
        // a new one. No follow target is set, so the holder stays at the origin and `at` is both
        // direction and distance.
        holder->SetRotation(forge::IdentityRotation());
        look.SetPosition(c.at);
        world.Step();
        if (c.turns) {
            // One step is enough to face the target fully; this turn is not eased like the follow.
            ExpectNear(holder->forward(), glm::normalize(c.at));
        } else {
            EXPECT_EQ(holder->rotation(), forge::IdentityRotation());
        }
    }
}

// Where in the frame the holder moved: a probe made after the rig runs after it in every phase
// and notes the holder's x each time.
class PhaseProbe : public forge::Component {
public:
    forge::Ref<Transform> watched;
    struct Seen {
        char phase;
        float x;
    };
    // Grows by one entry per phase until a test clears it.
    std::vector<Seen> seen;
    void FixedUpdate() override { seen.push_back({'F', watched->position().x}); }
    void Update() override { seen.push_back({'U', watched->position().x}); }
    void LateUpdate() override { seen.push_back({'L', watched->position().x}); }
};

// The probe's notes show in which phase the holder's x first differs from the note before, and
// that phase must be the one the follow type names. Checking the size of each move as well tells a
// frame tick from a fixed tick.
TEST(CameraFollow, FollowStepRunsOnlyInTheTickItsTypeNames) {
    struct Case {
        FollowType type;
        char phase;
        float dt;
    };
    for (Case c : std::vector<Case>{{FollowType::Transfrom, 'U', kFrame},
                                    {FollowType::RigidBody, 'F', 0.005f},
                                    {FollowType::AfterFrame, 'L', kFrame}}) {
        SCOPED_TRACE(c.phase);
        forge::World w;
        // A 5 ms fixed tick is shorter than a frame, so the two kinds of tick differ in size and
        // number: six frames last 0.1 s and hold about twenty fixed ticks.
        forge::Time::SetFixedDeltaTime(0.005f);
        Transform& h = w.CreateGameObject("Holder").transform();
        Transform& t = w.CreateGameObject("Target").transform();
        auto& r = w.CreateGameObject("Rig").AddComponent<CameraManager>();
        r.camControl.MainCameraHolder = &h;
        r.camControl.CameraTarget = &t;
        // Slow enough to keep a gap open throughout. A frame tick closes 3 / 60 = 0.05 of it, so x
        // goes to 5 and then 9.75, while the first fixed tick closes 0.015 and gives 1.5.
        r.camControl.CameraFollowSpeed = 3;
        r.SetCameraFollowType(c.type);
        auto& probe = w.CreateGameObject("Probe").AddComponent<PhaseProbe>();
        probe.watched = &h;
        t.SetPosition({100, 0, 0});
        w.StepFrames(6);

        float before = 0;
        int moves = 0;
        for (const PhaseProbe::Seen& s : probe.seen) {
            // An unchanged x means the holder rested between the two notes. The share is measured
            // against the gap left before the move, so it stays constant although the steps
            // shrink.
            if (s.x != before) {
                EXPECT_EQ(s.phase, c.phase);
                // Each move closes speed × the tick's dt of the gap.
                EXPECT_NEAR((s.x - before) / (100 - before), 3 * c.dt, 1e-4f);
                ++moves;
            }
            before = s.x;
        }
        int ticks = 0;
        // Counts the notes of the expected phase; matching them with the moves shows that the rig
        // missed no tick of its kind.
        for (const PhaseProbe::Seen& s : probe.seen) ticks += s.phase == c.phase;
        EXPECT_EQ(moves, ticks);
        // At least one move per frame also rules out a pass with no moves and no ticks. It is not
        // an equality because fixed ticks can outnumber frames.
        EXPECT_GE(moves, 6);
    }
}

// One frame runs with the default type before the switch. In the next frame the holder must still
// be where it was during the fixed and normal updates and move in the late one; a rig that went on
// with the old type would fail there.
TEST_F(CameraRig, ChangedFollowTypeTakesEffectFromTheNextTick) {
    Control().CameraTarget = target;
    target->SetPosition({60, 0, 0});
    Wake();
    auto& probe = world.CreateGameObject("Probe").AddComponent<PhaseProbe>();
    probe.watched = holder;
    world.Step();
    rig->SetCameraFollowType(FollowType::AfterFrame);
    EXPECT_EQ(Control().CameraFollowType, FollowType::AfterFrame);
    // Discards the notes from before the switch, so the loop judges just the frame that follows
    // it.
    probe.seen.clear();
    float before = holder->position().x;
    world.Step();
    ASSERT_FALSE(probe.seen.empty());
    for (const PhaseProbe::Seen& s : probe.seen) {
        if (s.phase == 'L')
            EXPECT_NE(s.x, before);
        else
            EXPECT_EQ(s.x, before);
    }
}

// Without a speed argument the follow speed reads 10. Passing null as the look-at clears the
// earlier one instead of keeping it. The rig is never woken, so these are plain settings that do
// not wait for a tick.
TEST_F(CameraRig, SetCameraSetsTargetLookAtAndOptionallyTheSpeed) {
    Transform& look = world.CreateGameObject("LookAt").transform();
    rig->SetCamera(target, &look);
    EXPECT_EQ(Control().CameraTarget.Get(), target);
    EXPECT_EQ(Control().LookAtTarget.Get(), &look);
    EXPECT_EQ(Control().CameraFollowSpeed, 10);
    rig->SetCamera(&look, nullptr, 2.5f);
    EXPECT_EQ(Control().CameraTarget.Get(), &look);
    EXPECT_EQ(Control().LookAtTarget.Get(), nullptr);
    EXPECT_EQ(Control().CameraFollowSpeed, 2.5f);
}

// The camera, the distance holder and later the target are taken away, and each absence may
// disable only the step that needs it. The holder's progress shows that following does not depend
// on the first two.
TEST_F(CameraRig, MissingPartsSwitchTheirStepsOffSilently) {
    Control().CameraTarget = target;
    Control().MainCam = nullptr;
    Control().CameraDistanceHolder = nullptr;
    target->SetPosition({5, 0, 0});
    Wake();
    world.StepFrames(10);
    EXPECT_GT(holder->position().x, 0);  // the holder still follows
    // The target disappears while it is being followed; the frames after that must pass without a
    // single log line.
    world.Destroy(target->gameObject());
    world.StepFrames(3);
    EXPECT_TRUE(world.Logs().Lines().empty());
}

}  // namespace
