#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/SpringBone.h"
#include "engine/core/World.h"

using namespace forge;

namespace {

// A carrier with a tower of slots one unit apart, either nested (each slot the child of the
// one below) or a row of siblings under one root.
struct Tower {
    World& world;
    GameObject& carrier;
    GameObject& root;
    std::vector<Transform*> slots;
    SpringBone& spring;

    Tower(World& w, bool nested, int count = 4)
        : world(w), carrier(w.CreateGameObject("Carrier")), root(w.CreateGameObject("Slots", &carrier.transform())),
          spring(carrier.AddComponent<SpringBone>()) {
        Transform* parent = &root.transform();
        for (int i = 0; i < count; ++i) {
            GameObject& s = w.CreateGameObject("Slot" + std::to_string(i), parent);
            s.transform().SetLocalPosition({0, nested ? 1.0f : 1.0f + i, 0});
            slots.push_back(&s.transform());
            if (nested) parent = &s.transform();
        }
        spring.root = root.transform();
        spring.SetEnabled(false);
        spring.SetEnabled(true);  // rest pose captured with the slots in place
    }
    Vector3 Tip() const { return slots.back()->position(); }
    Vector3 Base() const { return carrier.transform().position(); }
    void ExpectLinksKept() const {
        Vector3 before = root.transform().position();
        for (Transform* s : slots) {
            EXPECT_NEAR(Distance(before, s->position()), 1, 1e-3f);
            before = s->position();
        }
    }
};

class SpringBones : public ::testing::TestWithParam<bool> {};

TEST_P(SpringBones, TheTowerLagsBehindAMoveOvershootsAndSettles) {
    World world;
    Tower tower(world, GetParam());
    float lagEarly = 0;
    for (int i = 0; i < 120; ++i) {
        tower.carrier.transform().Translate({0.05f, 0, 0});  // 3 units per second to the right
        world.Step();
        if (i == 5) lagEarly = tower.Base().x - tower.Tip().x;
    }
    EXPECT_GT(lagEarly, 0.1f);  // the top is left behind as the carrier sets off
    EXPECT_LT(tower.Tip().x, tower.Base().x - 0.1f);  // and leans back while it walks
    EXPECT_LT(tower.slots.back()->up().x, -0.02f);    // tilted the way it leans
    tower.ExpectLinksKept();

    float furthest = -1;
    for (int i = 0; i < 600; ++i) {
        world.Step();
        furthest = std::max(furthest, tower.Tip().x - tower.Base().x);
    }
    EXPECT_GT(furthest, 0.05f);  // it swung past upright after the stop
    EXPECT_NEAR(tower.Tip().x, tower.Base().x, 1e-3f);
    EXPECT_NEAR(tower.Tip().y, 4, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Chains, SpringBones, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Nested" : "Siblings"; });

TEST(SpringBone, SwitchedOffTheTowerStandsInItsRestPose) {
    World world;
    Tower tower(world, true);
    for (int i = 0; i < 10; ++i) {
        tower.carrier.transform().Translate({0.2f, 0, 0});
        world.Step();
    }
    ASSERT_LT(tower.Tip().x, tower.Base().x - 0.1f);
    tower.spring.SetEnabled(false);  // mid-swing
    EXPECT_NEAR(tower.Tip().x, tower.Base().x, 1e-5f);
    for (int i = 0; i < 10; ++i) {
        tower.carrier.transform().Translate({0.2f, 0, 0});
        world.Step();
        EXPECT_NEAR(tower.Tip().x, tower.Base().x, 1e-5f);
        EXPECT_NEAR(tower.slots[1]->localPosition().y, 1, 1e-5f);
    }
    // On again it starts from rest, not from where it was switched off.
    tower.spring.SetEnabled(true);
    world.Step();
    EXPECT_NEAR(tower.Tip().x, tower.Base().x, 1e-4f);
}

// A limp arm sticking out sideways under gravity: free links hang almost straight down; with
// the default lean limit no link drops more than 25 degrees below its rest direction.
TEST(SpringBone, GravityBendsALimpChainAsFarAsItsLeanLimitWithoutStretchingIt) {
    struct Case {
        float maxAngle, lowest, highest;
    };
    const float capped = -3 * std::sin(glm::radians(25.0f));
    for (const Case& c : {Case{180, -3.5f, -2.5f}, Case{25, capped - 1e-3f, capped + 0.05f}}) {
        World world;
        GameObject& arm = world.CreateGameObject("Arm");
        std::vector<Ref<Transform>> bones{arm.transform()};
        Transform* parent = &arm.transform();
        for (int i = 0; i < 3; ++i) {
            GameObject& b = world.CreateGameObject("Bone", parent);
            b.transform().SetLocalPosition({1, 0, 0});
            bones.emplace_back(b.transform());
            parent = &b.transform();
        }
        auto& spring = arm.AddComponent<SpringBone>();
        spring.bones = bones;
        spring.SetEnabled(false);
        spring.SetEnabled(true);
        spring.stiffness = 0;
        spring.damping = 0.2f;
        spring.gravity = {0, -10, 0};
        spring.maxAngle = c.maxAngle;
        world.StepFrames(240);
        const float y = bones.back()->position().y;
        EXPECT_GE(y, c.lowest) << "maxAngle " << c.maxAngle;
        EXPECT_LE(y, c.highest) << "maxAngle " << c.maxAngle;
        Vector3 before = arm.transform().position();
        for (size_t i = 1; i < bones.size(); ++i) {
            EXPECT_NEAR(Distance(before, bones[i]->position()), 1, 1e-3f);
            before = bones[i]->position();
        }
    }
}

}  // namespace
