// The squad skips its rim rays where no water can be under them; these check that the test of
// "no water near" never says no where a ray could still find water.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/squad/WaterBounds.h"

namespace {

using forge::Vector3;

class WaterBoundsTest : public ::testing::Test {
protected:
    forge::World world;
    game::WaterBounds bounds;

    forge::GameObject& Water(const Vector3& at, const Vector3& size) {
        forge::GameObject& go = world.CreateGameObject("Water");
        go.tag = "water";
        go.transform().SetPosition(at);
        go.AddComponent<forge::BoxCollider>().SetSize(size);
        return go;
    }
    // The box a squad of rim radius 2 probes around a leader at `at`.
    bool Near(const Vector3& at) { return bounds.MayReach(world, at + Vector3(-2, -4.8f, -2), at + Vector3(2, 5.2f, 2)); }
};

TEST_F(WaterBoundsTest, OnlyWaterWithinReachOfTheProbeCounts) {
    Water({0, -1, 50}, {14, 2, 1});
    forge::GameObject& floor = world.CreateGameObject("Floor");  // untagged: never water
    floor.AddComponent<forge::BoxCollider>().SetSize({100, 1, 100});
    struct Case {
        Vector3 leader;
        bool near;
    };
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, 0, 45}, false}, Case{{0, 0, 48}, true},
                          Case{{6, 0, 50}, true}, Case{{0, 0, 52}, true}, Case{{20, 0, 50}, false},
                          Case{{0, 10, 50}, false}, Case{{0, 4, 50}, true}})
        EXPECT_EQ(Near(c.leader), c.near) << c.leader.x << " " << c.leader.y << " " << c.leader.z;
}

TEST_F(WaterBoundsTest, WaterMadeOrSwitchedOnLaterIsSeen) {
    forge::GameObject& hidden = Water({0, 0, 0}, {4, 1, 4});
    hidden.SetActive(false);
    EXPECT_TRUE(Near({0, 0, 0}));  // switched off water still counts: it may come back
    EXPECT_FALSE(Near({0, 0, 30}));
    Water({0, 0, 30}, {4, 1, 4});
    EXPECT_TRUE(Near({0, 0, 30}));
}

TEST_F(WaterBoundsTest, WaterThatMovesOrChangesShapeCountsEverywhereFromThen) {
    forge::GameObject& pond = Water({0, 0, 0}, {4, 1, 4});
    EXPECT_FALSE(Near({0, 0, 40}));
    pond.transform().SetPosition({0, 0, 1});
    EXPECT_TRUE(Near({0, 0, 40}));
    EXPECT_TRUE(Near({0, 0, -400}));

    forge::GameObject& ball = world.CreateGameObject("Ball");
    ball.tag = "water";
    auto& sphere = ball.AddComponent<forge::SphereCollider>();
    ball.transform().SetPosition({100, 0, 0});
    world.Destroy(pond);
    world.Step();
    EXPECT_FALSE(Near({0, 0, 40}));
    EXPECT_TRUE(Near({98, 0, 0}));
    sphere.SetRadius(3);
    EXPECT_TRUE(Near({0, 0, 40}));
}

}  // namespace
