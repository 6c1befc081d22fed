// Each level object, once destroyed, is audited for what it left behind; the game logs the
// findings, so a level that leaks a subscription shows up in every run, not only in a test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/ContentDir.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"

namespace audittest {

// Subscribes by hand and never unsubscribes: what the scoped listening of components rules out.
class LeakyListener : public forge::Component {
public:
    void OnEnable() override { game::GameManager::onWin.Subscribe(this, &LeakyListener::Won); }
    void Won() {}
};
FORGE_COMPONENT(LeakyListener);

class LevelAudit : public ::testing::Test {
protected:
    void Build(const std::string& levelJson) {
        dir.Write("levels/level.json", levelJson);
        content = std::make_unique<forge::Content>(dir.root);
        auto level = content->LoadTemplate("levels/level.json");
        ASSERT_TRUE(level) << level.error;
        forge::GameObject& managers = world.CreateGameObject("Managers");
        managers.SetActive(false);
        auto& levels = managers.AddComponent<game::LevelSystemManager>();
        levels.levelsSystem.ActiveLevels = true;
        levels.levelsSystem.Levels.push_back(forge::PrefabRef(level.value));
        managers.AddComponent<game::Progress>();
        gm = &managers.AddComponent<game::GameManager>();
        managers.SetActive(true);
    }
    // `count` main menus, each replacing the level object of the one before.
    void MainMenus(int count) {
        for (int i = 0; i < count; ++i) {
            gm->MainMenu();
            world.StepFrames(2);
        }
    }
    std::vector<std::string> AuditLines(forge::LogLevel level) {
        std::vector<std::string> out;
        for (const std::string& line : world.Logs().LinesAtLeast(level))
            if (line.rfind(game::LevelSystemManager::kAuditLine, 0) == 0) out.push_back(line);
        return out;
    }

    datatest::ContentDir dir;
    std::unique_ptr<forge::Content> content;
    forge::World world;
    game::GameManager* gm = nullptr;
};

TEST_F(LevelAudit, ACleanLevelIsAuditedAtEachEndAndLeavesNothing) {
    Build(R"({"name": "Level", "tag": "Level", "children": [{"name": "Spinner", "components": [{"type": "DemoSpin"}]}]})");
    MainMenus(3);
    EXPECT_EQ(AuditLines(forge::LogLevel::Debug),
              (std::vector<std::string>{"Lifetime audit of Level: nothing left behind",
                                        "Lifetime audit of Level: nothing left behind"}));
    EXPECT_TRUE(AuditLines(forge::LogLevel::Error).empty());
}

TEST_F(LevelAudit, ALevelThatLeaksASubscriptionIsReportedAsAnError) {
    Build(R"({"name": "Level", "tag": "Level", "components": [{"type": "LeakyListener"}]})");
    MainMenus(2);
    std::vector<std::string> errors = AuditLines(forge::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Lifetime audit of Level: event GameManager.onWin still holds 1 subscription(s) of "
                              "destroyed objects");
}

}  // namespace audittest
