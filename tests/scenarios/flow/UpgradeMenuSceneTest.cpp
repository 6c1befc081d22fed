// The upgrade menu on each mode's real main menu, played through taps: open it, buy a level
// with the money held, and find it stored, charged and the sheet slid away, with the game not
// started by any of those taps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextMesh.h"
#include "engine/store/SavedValues.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "game/runner/PlayerScript.h"
#include "game/squad/PlayerManager.h"
#include "game/ui/UpgradeSystem.h"

namespace {

// Screen points at the default 450 x 800 screen.
constexpr forge::Vector2 kOpen{225, 208};
constexpr forge::Vector2 kBuyFirst{112, 75};
constexpr forge::Vector2 kBuySecond{337, 75};
constexpr forge::Vector2 kClose{402, 310};

struct SceneCase {
    const char* scene;
    const char* first;   // the left card's unit
    const char* second;  // the right card's unit
    int secondCost;      // at level 1
};

class UpgradeMenuScene : public ::testing::TestWithParam<SceneCase> {
protected:
    forge::Content content{FORGE_CONTENT_DIR};
    std::unique_ptr<forge::World> world;
    forge::ScriptedInput* input = nullptr;

    void SetUp() override {
        world = std::make_unique<forge::World>();
        world->GetSystem<forge::SavedValues>().Store().SetInt("Money", 30);
        auto script = std::make_unique<forge::ScriptedInput>();
        input = script.get();
        world->SetInputSource(std::move(script));
        auto loaded = forge::LoadScene(*world, content, std::string("scenes/") + GetParam().scene);
        ASSERT_TRUE(loaded) << loaded.error;
        world->StepFrames(2);
    }
    void TapAt(forge::Vector2 p) {
        input->Tap(world->time().frameCount + 1, p);
        world->StepSeconds(0.5f);  // a slide takes 0.35 s
    }
    bool SheetShown() {
        forge::GameObject* menu = world->Find("Upgrades");
        forge::Transform* t = menu ? menu->transform().Find("Dock/Sheet") : nullptr;
        return t && t->gameObject().ActiveInHierarchy();
    }
    game::UpgradeSystem& Menu() { return *game::UpgradeSystem::init; }
};

TEST_P(UpgradeMenuScene, OpenBuyOneLevelAndTheSheetSlidesAway) {
    const SceneCase& c = GetParam();
    ASSERT_TRUE(game::UpgradeSystem::init);
    EXPECT_FALSE(SheetShown());
    EXPECT_EQ(Menu().GetUpgradeLevel(c.first), 1);

    TapAt(kOpen);
    ASSERT_TRUE(SheetShown());
    // Too dear at 30: the right card's unit is refused and the sheet stays.
    if (c.secondCost > 30) {
        TapAt(kBuySecond);
        EXPECT_EQ(game::Progress::Money, 30);
        EXPECT_TRUE(SheetShown());
    }
    // The purchase pops a "+1" where the finger is: a world label in front of the camera that
    // shows at the tapped point, in every mode's scene.
    input->Tap(world->time().frameCount + 1, kBuyFirst);
    world->StepFrames(3);
    EXPECT_FALSE(world->Logs().Contains("Pool With tage")) << "the scene has no \"+1\" pool";
    forge::Camera* camera = forge::Camera::main();
    ASSERT_TRUE(camera);
    bool shownAtTheFinger = false;
    for (forge::TextMesh* label : world->FindObjectsOfType<forge::TextMesh>()) {
        if (label->text != "+1") continue;
        const forge::Vector3 screen = camera->WorldToScreenPoint(label->transform().position());
        if (screen.z > 0 && std::abs(screen.x - kBuyFirst.x) < 30 && std::abs(screen.y - kBuyFirst.y) < 40)
            shownAtTheFinger = true;
    }
    EXPECT_TRUE(shownAtTheFinger);
    // The main menu's world price tag, beside the UPGRADES button, counts the price paid down.
    forge::TextMesh* tag = Menu().units[0].NeededMoneyTextPro3D.Get();
    ASSERT_TRUE(tag) << "the first card has a world cost label";
    EXPECT_TRUE(tag->gameObject().ActiveInHierarchy());
    const int counted = std::stoi(tag->text);
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 17);
    const forge::Vector3 tagOnScreen = camera->WorldToScreenPoint(tag->transform().position());
    EXPECT_GT(tagOnScreen.z, 0);
    EXPECT_NEAR(tagOnScreen.x, 0.835f * 450, 2);
    EXPECT_NEAR(tagOnScreen.y, 0.225f * 800, 2);
    world->StepSeconds(0.5f);
    EXPECT_EQ(game::Progress::Money, 13);
    EXPECT_EQ(Menu().GetUpgradeLevel(c.first), 2);
    EXPECT_EQ(Menu().GetUpgradeLevel(c.second), 1);
    EXPECT_EQ(forge::Prefs::GetInt(c.first), 2);
    EXPECT_FALSE(SheetShown());

    // Opened again it shows the next level's cost; the close button slides it away.
    TapAt(kOpen);
    ASSERT_TRUE(SheetShown());
    const game::UpgradUnit& unit = Menu().units[0];
    EXPECT_EQ(unit.NeededMoneyText->text, "24");
    EXPECT_EQ(unit.CurrentValue->text, "LV 2");
    EXPECT_FLOAT_EQ(unit.UpgradeButton->color.a, 0.3f);
    TapAt(kClose);
    EXPECT_FALSE(SheetShown());

    // Counted down to nothing, the tag shows the next level's price.
    world->StepSeconds(2);
    EXPECT_EQ(tag->text, "24");

    // None of these taps reached the main menu's tap-to-play area.
    EXPECT_FALSE(game::GameManager::inst->isPlaying);
}

INSTANTIATE_TEST_SUITE_P(Modes, UpgradeMenuScene,
                         ::testing::Values(SceneCase{"squad", "StartSoldiers", "Weapon", 40},
                                           SceneCase{"runner", "StartChain", "RunSpeed", 30},
                                           SceneCase{"stack", "Capacity", "WalkSpeed", 30}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Levels bought before show in the level the next main menu makes, read by the level content.
class BoughtLevels : public ::testing::Test {
protected:
    forge::Content content{FORGE_CONTENT_DIR};
    std::unique_ptr<forge::World> world;

    void Start(const std::string& scene, std::vector<std::pair<std::string, int>> stored) {
        world = std::make_unique<forge::World>();
        for (const auto& [key, level] : stored) world->GetSystem<forge::SavedValues>().Store().SetInt(key, level);
        auto loaded = forge::LoadScene(*world, content, "scenes/" + scene);
        ASSERT_TRUE(loaded) << loaded.error;
        world->StepFrames(5);
    }
};

TEST_F(BoughtLevels, TheSquadStartsBiggerAndBetterArmed) {
    Start("squad", {});
    ASSERT_TRUE(game::PlayerManager::init);
    const size_t plain = game::PlayerManager::init->Soldiers.size();
    const int plainWeapon = game::PlayerManager::init->CurrentWeaponIndex();

    Start("squad", {{"StartSoldiers", 4}, {"Weapon", 3}});
    ASSERT_TRUE(game::PlayerManager::init);
    EXPECT_EQ(game::PlayerManager::init->Soldiers.size(), plain + 3);
    EXPECT_EQ(game::PlayerManager::init->CurrentWeaponIndex(), plainWeapon + 2);
}

TEST_F(BoughtLevels, TheRunnersChainStartsLonger) {
    Start("runner", {});
    ASSERT_TRUE(game::PlayerScript::init);
    const size_t plain = game::PlayerScript::init->Raw.size();
    Start("runner", {{"StartChain", 3}});
    ASSERT_TRUE(game::PlayerScript::init);
    EXPECT_EQ(game::PlayerScript::init->Raw.size(), plain + 2);
}

TEST_F(BoughtLevels, TheRunnerRunsFasterOnEveryLevel) {
    // How far the runner gets in a second of running, from the first touch on.
    auto ranInASecond = [&] {
        game::PlayerScript& runner = *game::PlayerScript::init;
        const float from = runner.transform().position().z;
        auto script = std::make_unique<forge::ScriptedInput>();
        script->Tap(world->time().frameCount + 1, {225, 400});
        world->SetInputSource(std::move(script));
        world->StepSeconds(1);
        return runner.transform().position().z - from;
    };
    // The second level's gift, answered before, stays closed: the first touch starts the run.
    for (int level : {0, 1}) {
        SCOPED_TRACE(level + 1);
        Start("runner", {{"Level", level}, {"GiftLevel2", 1}});
        ASSERT_TRUE(game::PlayerScript::init);
        const float plainSpeed = game::PlayerScript::init->ForwardSpeed;
        const float plainRun = ranInASecond();
        Start("runner", {{"Level", level}, {"GiftLevel2", 1}, {"RunSpeed", 5}});
        ASSERT_TRUE(game::PlayerScript::init);
        EXPECT_FLOAT_EQ(game::PlayerScript::init->ForwardSpeed, plainSpeed + 2) << "half a unit a second per level";
        EXPECT_NEAR(ranInASecond() - plainRun, 2, 0.1f);
    }
}

}  // namespace
