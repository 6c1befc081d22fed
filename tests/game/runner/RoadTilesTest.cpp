/*
 * Loads a small scene from JSON text and steps a road system to see when and where it lays pooled
 * tiles ahead of a target. Build comes first in each test, since it loads the scene and sets the
 * pointers the checks use. ActiveRoads lists the laid tiles oldest first, and SpowenReadZ is the z
 * of the next one, moving on by the tile length of 10 each time.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "game/runner/RoadTilesSystem.h"

using game::ObjectPooler;
using game::RoadTilesSystem;

namespace runnertest {
namespace {

// A pool of road tiles and a road system whose target is a plain object.
class Road : public ::testing::Test {
protected:
    // Both flags are written into the scene text, so they take effect through loading; without a
    // target the reference is null.
    void Build(bool removeRoad, bool withTarget = true) {
        folder.Write("tile.json", R"({"name": "Tile"})");
        folder.Write("scenes/road.json", std::string(R"({ "objects": [
          { "name": "Pooler", "components": [ { "type": "ObjectPooler", "Pools": [
              { "tag": "Road", "Template": "tile.json", "size": 8, "StartT": "OnCreate" } ] } ] },
          { "name": "Level", "children": [
            { "name": "Target" },
            { "name": "Holder" },
            { "name": "Roads", "position": [3, 2, 1], "components": [ { "type": "RoadTilesSystem", "Road": {
                "Target": )") + (withTarget ? R"({ "ref": "Level/Target" })" : "null") + R"(,
                "RoadIndexInPooler": "Road", "RoadLength": 10, "MaxRoadOnScreen": 5, "RoadOffset": 0,
                "LevelHolder": { "ref": "Level/Holder" }, "RemoveRoad": )" + (removeRoad ? "true" : "false") + R"( } } ] } ] } ] })");
        content = std::make_unique<forge::Content>(folder.root);
        auto loaded = forge::LoadScene(world, *content, "scenes/road");
        ASSERT_TRUE(loaded) << loaded.error;
        roads = world.FindObjectOfType<RoadTilesSystem>();
        target = &world.Find("Level")->transform().GetChild(0);
    }
    std::vector<float> LaidZ() {
        std::vector<float> z;
        for (auto& g : roads->Road.ActiveRoads) z.push_back(g->transform().position().z);
        return z;
    }

    ContentFolder folder;
    std::unique_ptr<forge::Content> content;
    forge::World world;
    RoadTilesSystem* roads = nullptr;
    forge::Transform* target = nullptr;
};

TEST_F(Road, FillsAheadOfAStandingTargetOneTileAFrame) {
    Build(false);
    std::vector<size_t> counts;
    for (int i = 0; i < 7; ++i) {
        world.Step();
        counts.push_back(roads->Road.ActiveRoads.size());
    }
    // The next place starts at -4 and grows by 10 a tile. A tile is laid while the target is less
    // than 40 behind that place: 36 qualifies from z = 0, 46 does not.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(LaidZ(), (std::vector<float>{-4, 6, 16, 26, 36}));
    EXPECT_EQ(roads->Road.SpowenReadZ, 46);
    forge::GameObject& first = *roads->Road.ActiveRoads[0];
    // The Roads object stands at (3, 2, 1), yet the tile's x and y do not follow it.
    EXPECT_EQ(first.transform().position(), forge::Vector3(0, -0.5f, -4));
    EXPECT_EQ(first.transform().parent(), &world.Find("Level")->transform().GetChild(1)) << "laid under the holder";

    // The next tile once the target passes z = 6, not before.
    target->SetPosition({0, 0, 6});
    // 46 - 6 is exactly 40, which is not yet close enough.
    world.Step();
    EXPECT_EQ(roads->Road.ActiveRoads.size(), 5u);
    target->SetPosition({0, 0, 6.01f});
    world.Step();
    EXPECT_EQ(LaidZ().back(), 46);
}

TEST_F(Road, WithoutATargetNothingIsLaid) {
    Build(false, false);
    world.StepFrames(5);
    EXPECT_TRUE(roads->Road.ActiveRoads.empty());
    // Still the starting value: without a target the next place must not advance either.
    EXPECT_EQ(roads->Road.SpowenReadZ, -4);
}

TEST_F(Road, RemovingRoadsSwitchesTheOnlyTileOffAsSoonAsItIsLaid) {
    Build(true);
    world.StepFrames(5);
    EXPECT_TRUE(roads->Road.ActiveRoads.empty()) << "each new tile is at once the oldest";
    // Five frames from -4 at 10 each, as if the tiles had stayed.
    EXPECT_EQ(roads->Road.SpowenReadZ, 46) << "the road still advanced";
    int active = 0;
    // Asks the pool's copies, because a tile dropped from ActiveRoads could still be switched on.
    for (auto& g : ObjectPooler::Instance->CopiesOf("Road")) active += g->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 0);
}

}  // namespace
}  // namespace runnertest
