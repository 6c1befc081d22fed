// The navigation demo scene loads, bakes round its crates and keeps fifty walkers on the move.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

namespace {

TEST(NavDemo, FiftyWalkersGoFromPointToPointRoundTheCrates) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World world;
    forge::LoadedScene scene = forge::LoadScene(world, content, "scenes/nav");
    ASSERT_TRUE(scene) << scene.error;
    world.StepFrames(2);
    forge::NavSystem& nav = world.GetSystem<forge::NavSystem>();
    ASSERT_TRUE(nav.HasNavMesh()) << nav.LastBake().error;
    std::vector<forge::NavMeshAgent*> agents = world.FindObjectsOfType<forge::NavMeshAgent>();
    ASSERT_EQ(agents.size(), 50u);
    std::vector<forge::Vector3> start;
    for (auto* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh()) << a->gameObject().name;
        start.push_back(a->transform().position());
    }
    world.StepSeconds(6);
    size_t moved = 0;
    for (size_t i = 0; i < agents.size(); ++i) moved += forge::Distance(start[i], agents[i]->transform().position()) > 5;
    EXPECT_GE(moved, 45u);
    // Nobody stands inside a crate.
    for (auto* crate : world.Find("Obstacles")->transform().Children()) {
        const forge::Vector3 c = crate->position(), half = crate->lossyScale() * 0.5f;
        for (auto* a : agents) {
            const forge::Vector3 p = a->transform().position();
            EXPECT_FALSE(std::abs(p.x - c.x) < half.x && std::abs(p.z - c.z) < half.z) << a->gameObject().name;
        }
    }
}

// Two plays of the scene side by side: the crowd's state (positions, velocities, targets, all
// in the state hash) is the same every frame.
TEST(NavDemo, TwoPlaysOfTheSceneMatchFrameForFrame) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World first, second;
    ASSERT_TRUE(forge::LoadScene(first, content, "scenes/nav"));
    ASSERT_TRUE(forge::LoadScene(second, content, "scenes/nav"));
    for (int frame = 0; frame < 300; ++frame) {
        first.MakeCurrent();
        first.Step();
        second.MakeCurrent();
        second.Step();
        ASSERT_EQ(first.StateHash(), second.StateHash()) << "frame " << frame;
    }
}

}  // namespace
