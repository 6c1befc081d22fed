// The timed jobs and small helpers that any object can ask of the scene's HCG component.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/HCG.h"

using game::HCG;

namespace {

// A component whose member can be handed over as an owned callback.
class Listener : public forge::Component {
public:
    int calls = 0;
    void Ping() { ++calls; }
};
FORGE_COMPONENT(Listener);

class Timing : public ::testing::Test {
protected:
    Timing() : world(Settings()) {
        helper = &world.CreateGameObject("Helpers").AddComponent<HCG>();
        target = &world.CreateGameObject("Crate");
    }
    static forge::WorldSettings Settings() {
        forge::WorldSettings s;
        s.frameTime = 0.01f;
        s.fixedDeltaTime = 0.02f;
        return s;
    }
    // Frames until `done` holds, at most `limit`.
    template <class F>
    int FramesUntil(F done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            world.Step();
            if (done()) return i;
        }
        return -1;
    }

    forge::World world;
    HCG* helper = nullptr;
    forge::GameObject* target = nullptr;
};

TEST_F(Timing, TheComponentTakesItsSlotWhenCreated) { EXPECT_EQ(HCG::hCG.Get(), helper); }

TEST_F(Timing, EveryCallFormHandsBackItsStoredValuesInOrderAfterTheDelay) {
    std::vector<std::string> got;
    forge::GameObject& other = world.CreateGameObject("Other");
    helper->CallFunctionAfterTime([&] { got.push_back("none"); }, 0.1f);
    helper->CallFunctionAfterTime([&](int v) { got.push_back("int " + std::to_string(v)); }, 7, 0.1f);
    helper->CallFunctionAfterTime([&](bool v) { got.push_back(v ? "bool true" : "bool false"); }, true, 0.1f);
    helper->CallFunctionAfterTime([&](std::string v) { got.push_back("string " + v); }, std::string("hi"), 0.1f);
    helper->CallFunctionAfterTime([&](forge::Vector3 v) { got.push_back("vector " + std::to_string(int(v.y))); },
                                  forge::Vector3(0, 3, 0), 0.1f);
    helper->CallFunctionAfterTime([&](forge::GameObject* g) { got.push_back("object " + g->name); }, &other, 0.1f);
    helper->CallFunctionAfterTime([&](forge::Transform* t) { got.push_back("transform " + t->gameObject().name); },
                                  &other.transform(), 0.1f);
    helper->CallFunctionAfterTime(
        [&](std::string a, int b) { got.push_back("string,int " + a + std::to_string(b)); }, std::string("x"), 1, 0.1f);
    helper->CallFunctionAfterTime(
        [&](int a, std::string b) { got.push_back("int,string " + std::to_string(a) + b); }, 2, std::string("y"), 0.1f);

    world.StepSeconds(0.05f);
    EXPECT_TRUE(got.empty());
    world.StepSeconds(0.1f);
    EXPECT_EQ(got, (std::vector<std::string>{"none", "int 7", "bool true", "string hi", "vector 3", "object Other",
                                             "transform Other", "string,int x1", "int,string 2y"}));
}

TEST_F(Timing, AZeroDelayCallsBackOnTheNextFrameNotAtOnce) {
    int calls = 0;
    helper->CallFunctionAfterTime([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    world.Step();
    EXPECT_EQ(calls, 1);
    world.StepFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(Timing, DelaysFollowTheTimeScale) {
    int calls = 0;
    world.time().timeScale = 0.5f;
    helper->CallFunctionAfterTime([&] { ++calls; }, 1);
    const int frames = FramesUntil([&] { return calls > 0; });
    EXPECT_NEAR(frames * 0.01f, 2.0f, 0.03f);
}

TEST_F(Timing, JobsDieWithTheHelperAndCallsDieWithTheirOwner) {
    // An owned callback whose owner is destroyed during the wait is dropped.
    Listener& listener = world.CreateGameObject("Listener").AddComponent<Listener>();
    Listener& survivor = world.CreateGameObject("Survivor").AddComponent<Listener>();
    helper->CallFunctionAfterTime(HCG::Callback<>(&listener, &Listener::Ping), 0.2f);
    helper->CallFunctionAfterTime(HCG::Callback<>(&survivor, &Listener::Ping), 0.2f);
    forge::Ref<Listener> survivorRef(&survivor);
    world.Destroy(listener.gameObject());
    world.StepSeconds(0.3f);
    EXPECT_EQ(survivorRef->calls, 1);

    // A stored object destroyed meanwhile is passed as null.
    forge::GameObject& doomed = world.CreateGameObject("Doomed");
    bool sawNull = false;
    helper->CallFunctionAfterTime([&](forge::GameObject* g) { sawNull = g == nullptr; }, &doomed, 0.2f);
    world.Destroy(doomed);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(sawNull);

    // Switching the helper's object off stops every job it runs; so does destroying it.
    int calls = 0;
    helper->CallFunctionAfterTime([&] { ++calls; }, 0.2f);
    helper->UnctiveAfterTime(*target, 0.2f);
    helper->gameObject().SetActive(false);
    world.StepSeconds(0.5f);
    helper->gameObject().SetActive(true);
    world.StepSeconds(0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(target->activeSelf());

    helper->CallFunctionAfterTime([&] { ++calls; }, 0.2f);
    world.Destroy(helper->gameObject());
    world.StepSeconds(0.5f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

TEST_F(Timing, DelayedSwitchesActAfterTheirDelayAndSpareDestroyedObjects) {
    helper->UnctiveAfterTime(*target, 0.5f);
    EXPECT_NEAR(FramesUntil([&] { return !target->activeSelf(); }) * 0.01f, 0.5f, 0.02f);
    helper->ActiveAfterTime(*target, 0.25f);
    EXPECT_NEAR(FramesUntil([&] { return target->activeSelf(); }) * 0.01f, 0.25f, 0.02f);

    helper->UnctiveAfterTime(*target, 0.1f);
    world.Destroy(*target);
    world.StepSeconds(0.3f);  // the job finds nothing and ends
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

TEST_F(Timing, SmoothMoveKeepsAConstantSpeedOverPhysicsStepsAndLandsOnTheGoal) {
    helper->SmoothMoveTo(*target, {10, 0, 0}, 2, 0, false);
    world.StepSeconds(1.0f);
    // 10 units in 2 s: 5 per second of physics time (within one step of 0.02 s).
    EXPECT_NEAR(target->transform().position().x, 5.0f, 0.11f);
    world.StepSeconds(1.2f);
    EXPECT_EQ(target->transform().position(), forge::Vector3(10, 0, 0));
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);

    // Already there: the job ends without a step.
    helper->SmoothMoveTo(*target, {10, 0, 0}, 2, 0, false);
    world.Step();
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

TEST_F(Timing, SmoothMoveInLocalSpaceEndsWhereItWasHeadedUnderAMovedParent) {
    forge::GameObject& parent = world.CreateGameObject("Parent");
    parent.transform().SetPosition({0, 5, 0});
    target->transform().SetParent(&parent.transform(), false);
    helper->SmoothMoveTo(*target, {0, 0, 4}, 0.5f, 0.1f, true);
    world.StepSeconds(0.05f);
    EXPECT_EQ(target->transform().localPosition(), forge::Vector3(0, 0, 0));  // still in its delay
    world.StepSeconds(1.0f);
    EXPECT_EQ(target->transform().localPosition(), forge::Vector3(0, 0, 4));
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

TEST_F(Timing, SmoothTurnClosesFasterThanItsTimeAndEndsOnTheGoal) {
    // 90 degrees with time 1: a factor of 0.02 × 90 = 1.8, so one physics step finishes it.
    const forge::Quaternion goal = forge::FromEuler({0, 90, 0});
    helper->SmoothRotTo(*target, goal, 1, 0, false);
    world.StepFrames(2);  // two frames of 0.01 s hold exactly one physics step
    EXPECT_EQ(HCG::AngleBetween(target->transform().rotation(), goal), 0.0f);
    world.Step();
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);

    // 10 degrees with time 4: a factor of 0.05 per step, closing a share of what is left.
    target->transform().SetRotation(forge::IdentityRotation());
    helper->SmoothRotTo(*target, forge::FromEuler({0, 10, 0}), 4, 0, false);
    FramesUntil([&] { return target->transform().eulerAngles().y > 0; }, 3);
    EXPECT_NEAR(target->transform().eulerAngles().y, 0.5f, 0.02f);
    // It stops once within the end test's 0.16 degrees of the goal.
    world.StepSeconds(5);
    EXPECT_NEAR(target->transform().eulerAngles().y, 10.0f, 0.17f);
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);
}

TEST_F(Timing, SmoothTurnTowardsTheNegatedGoalStillEnds) {
    // -q is the same rotation as q; a job that compared signed dot products would never end.
    const forge::Quaternion goal = -forge::FromEuler({0, 120, 0});
    helper->SmoothRotTo(*target, goal, 1, 0, false);
    world.StepSeconds(1);
    EXPECT_EQ(helper->RunningRoutineCount(), 0u);
    EXPECT_EQ(HCG::AngleBetween(target->transform().rotation(), goal), 0.0f);
}

TEST_F(Timing, LookAtWithLockYTurnsOnlyAboutTheVerticalAndGrowsWithGameTime) {
    target->transform().SetPosition({0, 0, 0});
    // Straight away with no game time gone: no turn yet.
    forge::Quaternion q = helper->SmoothLookAt(*target, {5, 20, 0}, 90, true);
    EXPECT_EQ(HCG::AngleBetween(q, helper->transform().rotation()), 0.0f);

    world.StepSeconds(2);  // 180 degrees allowed: the whole 90-degree turn
    q = helper->SmoothLookAt(*target, {5, 20, 0}, 90, true);
    const forge::Vector3 f = q * forge::Vec3::forward;
    EXPECT_NEAR(f.x, 1, 1e-4f);
    EXPECT_NEAR(f.y, 0, 1e-4f);

    // Unlocked, the same target tilts the look upwards.
    q = helper->SmoothLookAt(*target, {5, 20, 0}, 90, false);
    EXPECT_GT((q * forge::Vec3::forward).y, 0.9f);
    // Nothing changed on either object.
    EXPECT_EQ(target->transform().rotation(), forge::IdentityRotation());
}

TEST_F(Timing, RandomNumbersAreCountPlusOneDistinctDrawsOfTheRange) {
    struct Case {
        int count, from, to;
        size_t expected;
    };
    for (const Case c : {Case{2, 0, 10, 3}, Case{0, 5, 6, 1}, Case{9, 0, 10, 10}, Case{12, 0, 4, 4},
                         Case{3, 4, 4, 0}, Case{3, 6, 2, 0}, Case{-1, 0, 5, 0}}) {
        const std::vector<int> got = helper->GetRandomNumber(c.count, c.from, c.to);
        ASSERT_EQ(got.size(), c.expected) << c.count << " of " << c.from << ".." << c.to;
        EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size());
        for (int n : got) {
            EXPECT_GE(n, c.from);
            EXPECT_LT(n, c.to);
        }
    }
}

TEST_F(Timing, RenderTypeIsSetOnTheRenderersOwnMaterialOnly) {
    auto shared = forge::Material::Create(forge::Color::White());
    auto& a = world.CreateGameObject("A").AddComponent<forge::MeshRenderer>();
    auto& b = world.CreateGameObject("B").AddComponent<forge::MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    helper->MaterialToTransparent(a, true);
    EXPECT_EQ(a.material().GetTag("RenderType"), "Transparent");
    EXPECT_EQ(b.material().GetTag("RenderType", "none"), "none");
    helper->MaterialToTransparent(a, false);
    EXPECT_EQ(a.material().GetTag("RenderType"), "Opaque");
}

}  // namespace
