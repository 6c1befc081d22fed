// The shipped camera rig and sound player prefabs: they load, are wired as the rig and the
// player expect, and the rig frames a player the way the game is meant to look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/ContentCheck.h"
#include "engine/data/PrefabRef.h"
#include "game/services/AudioSystem.h"
#include "game/services/CameraManager.h"

namespace {

const std::filesystem::path kContent = FORGE_CONTENT_DIR;

TEST(ServicePrefabs, PassTheContentCheck) {
    std::vector<std::string> files = {(kContent / "prefabs/camera_rig.json").string(),
                                      (kContent / "prefabs/sound_player.json").string()};
    EXPECT_EQ(forge::CheckFiles(kContent, files).problems, std::vector<std::string>{});
}

class RigPrefab : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = content.LoadTemplate("prefabs/camera_rig.json");
        ASSERT_TRUE(loaded) << loaded.error;
        prefab = forge::PrefabRef(loaded.value);
        rigObject = prefab.Instantiate(world);
        ASSERT_NE(rigObject, nullptr);
        rig = rigObject->GetComponent<game::CameraManager>();
        ASSERT_NE(rig, nullptr);
    }

    forge::Content content{kContent};
    forge::World world;
    forge::PrefabRef prefab;
    forge::GameObject* rigObject = nullptr;
    game::CameraManager* rig = nullptr;
};

TEST_F(RigPrefab, WiresHolderDistanceHolderAndTheMainCamera) {
    EXPECT_EQ(game::CameraManager::cm.Get(), rig);
    const game::CamControl& c = rig->camControl;
    ASSERT_TRUE(c.MainCameraHolder && c.CameraDistanceHolder && c.MainCam);
    EXPECT_EQ(c.MainCameraHolder->parent(), &rigObject->transform());
    EXPECT_EQ(c.CameraDistanceHolder->parent(), c.MainCameraHolder.Get());
    // The camera sits under the distance holder (through the shake pivot, whose rest pose is
    // the origin, so shaking never fights the rig's easing).
    forge::Transform* pivot = c.MainCam->transform().parent();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->parent(), c.CameraDistanceHolder.Get());
    EXPECT_EQ(c.CamShake.Get(), pivot->gameObject().GetComponent<game::CameraShake>());
    EXPECT_EQ(pivot->localPosition(), forge::Vector3(0));
    EXPECT_EQ(c.MainCam->gameObject().tag, "MainCamera");
    EXPECT_EQ(forge::Camera::main(), c.MainCam.Get());
    EXPECT_EQ(c.CameraFollowType, game::FollowType::AfterFrame);
    EXPECT_FALSE(c.CameraTarget);  // written by the mode's player
    ASSERT_EQ(c.Targets.size(), 1u);
    EXPECT_EQ(c.Targets[0]->parent(), pivot);  // a preset in the camera's own space
}

TEST_F(RigPrefab, FramesThePlayerFromBehindAndAboveInTheLowerHalfOfAPortraitScreen) {
    forge::Transform& player = world.CreateGameObject("Player").transform();
    player.SetPosition({4, 0, 25});
    rig->camControl.CameraTarget = &player;
    world.StepSeconds(3);
    forge::Camera& camera = *rig->camControl.MainCam;
    forge::Vector3 forward = camera.transform().forward();
    // About 35° down, looking along the road (+z).
    const float down = std::asin(-forward.y) * 180 / 3.14159265f;
    EXPECT_NEAR(down, 35, 3);
    EXPECT_NEAR(forward.x, 0, 1e-3f);
    forge::Vector3 eye = camera.transform().position();
    EXPECT_LT(eye.z, player.position().z - 5);  // behind
    EXPECT_GT(eye.y, 5);                         // and above
    EXPECT_NEAR(eye.x, 4, 1e-2f);                // following it
    // On a 450 × 800 screen the player stands centred, below the middle, with room ahead.
    forge::Vector3 v = camera.WorldToViewportPoint(player.position());
    EXPECT_NEAR(v.x, 0.5f, 0.01f);
    EXPECT_GT(v.y, 0.2f);
    EXPECT_LT(v.y, 0.45f);
    EXPECT_GT(v.z, 8);
    EXPECT_LT(v.z, 16);
    // A squad a few units wide still fits across the narrow screen.
    for (float side : {-3.0f, 3.0f}) {
        forge::Vector3 s = camera.WorldToViewportPoint(player.position() + forge::Vector3(side, 0, 0));
        EXPECT_GT(s.x, 0.05f);
        EXPECT_LT(s.x, 0.95f);
    }
}

TEST_F(RigPrefab, EasesAfterAMovingPlayerInsteadOfSnapping) {
    forge::Transform& player = world.CreateGameObject("Player").transform();
    rig->camControl.CameraTarget = &player;
    world.StepSeconds(1);
    forge::Transform& holder = *rig->camControl.MainCameraHolder;
    player.SetPosition({0, 0, 6});
    world.Step();
    EXPECT_GT(holder.position().z, 0.01f);
    EXPECT_LT(holder.position().z, 1.0f);
}

TEST(SoundPlayerPrefab, HoldsEverySoundTheGameNamesWithItsClip) {
    forge::Content content(kContent);
    forge::World world;
    auto loaded = content.LoadTemplate("prefabs/sound_player.json");
    ASSERT_TRUE(loaded) << loaded.error;
    forge::GameObject* object = forge::PrefabRef(loaded.value).Instantiate(world);
    ASSERT_NE(object, nullptr);
    auto* player = object->GetComponent<game::AudioSystem>();
    ASSERT_EQ(game::AudioSystem::init.Get(), player);
    std::set<std::string> names;
    for (const game::audio& a : player->Audios) {
        EXPECT_TRUE(a.Clip) << a.Name;
        EXPECT_GT(a.Volume, 0) << a.Name;
        names.insert(a.Name);
    }
    for (const char* needed : {"Shoot", "PowerUp", "PowerDown", "Collect", "Pop", "Drop", "Cash", "Build"})
        EXPECT_TRUE(names.count(needed)) << needed;
    EXPECT_EQ(player->AudioSrs.size(), 5u);
    player->PlaySound("powerup");
    player->PlaySound("Shoot", 0.01f, 1.1f);
    EXPECT_EQ(world.GetSystem<forge::AudioEngine>().VoiceCount(), 2u);
    EXPECT_TRUE(world.Logs().LinesAtLeast(forge::LogLevel::Info).empty());
}

}  // namespace
