// The demo content loads and plays: crates dropped by the spawner, its event list counting them
// and announcing each, the count kept in the saved values, and the nested tower with overrides.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/Content.h"
#include "engine/data/ContentCheck.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SavedValues.h"
#include "game/demo/DemoCounter.h"
#include "game/demo/DemoSpawner.h"
#include "game/demo/DemoSpin.h"

namespace {

TEST(DemoScene, DropsCratesAndCountsThemThroughItsEventList) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World world;
    forge::KeyValueStore& saved = world.GetSystem<forge::SavedValues>().Store();
    saved.SetInt("DemoCrates", 10);
    auto input = std::make_unique<forge::ScriptedInput>();
    input->Tap(5, forge::Vector2(200, 400));
    world.SetInputSource(std::move(input));

    forge::LoadedScene scene = forge::LoadScene(world, content, "scenes/demo");
    ASSERT_TRUE(scene) << scene.error;
    world.StepFrames(2);
    auto* counter = world.FindObjectOfType<game::DemoCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Count, 13);  // the saved 10, then the three crates of Start
    EXPECT_EQ(world.Logs().Count("Demo: a crate landed"), 3u);
    EXPECT_EQ(world.FindGameObjectsWithTag("Crate").size(), 3u + 2u);  // and the tower's two

    world.StepFrames(4);  // the tap drops one more
    EXPECT_EQ(world.FindObjectOfType<game::DemoSpawner>()->Spawned(), 4);
    EXPECT_EQ(counter->Count, 14);
    EXPECT_EQ(saved.GetInt("DemoCrates"), 14);
    EXPECT_TRUE(world.Logs().Contains("Counter: 14"));

    forge::GameObject* tower = world.Find("Tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->GetComponent<game::DemoSpin>()->DegreesPerSecond, 45.0f);
    forge::GameObject* top = world.Find("Tower/Top");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->GetComponent<game::DemoSpin>()->DegreesPerSecond, -90.0f);
    EXPECT_FLOAT_EQ(top->transform().localScale().x, 0.5f);
    forge::GameObject* lid = world.Find("Tower/Top/Lid");
    ASSERT_NE(lid, nullptr);  // the scene turns on the lid the tower prefab hides
    EXPECT_EQ(lid->tag, "Lid");
}

// Opened in a window the demo shows its objects: a camera frames every crate and the tower
// over a lit ground, each drawn as boxes with their own material.
TEST(DemoScene, ItsCameraFramesEveryObjectItShows) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World world;
    forge::LoadedScene scene = forge::LoadScene(world, content, "scenes/demo");
    ASSERT_TRUE(scene) << scene.error;
    world.StepFrames(2);
    forge::RenderSystem* render = world.FindSystem<forge::RenderSystem>();
    ASSERT_NE(render, nullptr);
    forge::Camera* camera = render->MainCamera();
    ASSERT_NE(camera, nullptr);
    const std::vector<forge::GameObject*> crates = world.FindGameObjectsWithTag("Crate");
    ASSERT_EQ(crates.size(), 5u);
    const float w = static_cast<float>(world.screen().width), h = static_cast<float>(world.screen().height);
    for (forge::GameObject* crate : crates) {
        SCOPED_TRACE(crate->name);
        forge::Vector3 s = camera->WorldToScreenPoint(crate->transform().position() + forge::Vector3(0, 0.5f, 0));
        EXPECT_GT(s.z, 0);
        EXPECT_GT(s.x, 0.05f * w);
        EXPECT_LT(s.x, 0.95f * w);
        EXPECT_GT(s.y, 0.05f * h);
        EXPECT_LT(s.y, 0.95f * h);
    }
    forge::DrawList list;
    render->BuildDrawList(*camera, list);
    // Every crate's box, the lids that are on, and the ground.
    EXPECT_GE(list.opaque.size(), 5u + 4u + 1u);
    EXPECT_NE(world.FindObjectOfType<forge::Light>(), nullptr);
    bool orange = false;
    for (const forge::DrawItem& item : list.opaque) orange |= item.color.r > 0.85f && item.color.g < 0.6f && item.color.b < 0.3f;
    EXPECT_TRUE(orange) << "the crates' material did not reach the draw list";
}

TEST(DemoScene, EveryDemoFileChecksClean) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(FORGE_CONTENT_DIR) + "/demo"))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    files.push_back(std::string(FORGE_CONTENT_DIR) + "/scenes/demo.json");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(forge::CheckFiles(FORGE_CONTENT_DIR, files).problems, std::vector<std::string>{});
}

}  // namespace
