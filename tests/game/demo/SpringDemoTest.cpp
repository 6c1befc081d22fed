// The spring demo: of two carriers walking side by side, the one with a spring bone has a
// tower that leans and swings; the other's stands rigid.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"

namespace {

TEST(SpringDemo, OnlyTheSprungTowerSwings) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World world;
    forge::LoadedScene scene = forge::LoadScene(world, content, "scenes/spring");
    ASSERT_TRUE(scene) << scene.error;
    forge::Transform* sprung = world.Find("Carrier")->transform().Find("Slots/Slot 9");
    forge::Transform* rigid = world.Find("Still Carrier")->transform().Find("Slots/Slot 9");
    ASSERT_TRUE(sprung && rigid);
    float sprungLean = 0, rigidLean = 0;
    for (int frame = 0; frame < 240; ++frame) {
        world.Step();
        sprungLean = std::max(sprungLean, std::abs(sprung->position().x - world.Find("Carrier")->transform().position().x));
        rigidLean = std::max(rigidLean, std::abs(rigid->position().x - world.Find("Still Carrier")->transform().position().x));
    }
    EXPECT_GT(sprungLean, 0.5f);
    EXPECT_LT(rigidLean, 1e-4f);
}

}  // namespace
