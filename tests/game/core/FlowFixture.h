#pragma once
// A World with the flow core made in the order a scene makes it (level loader, then progress
// keeper, then game manager), and level templates written to a temporary content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/store/SavedValues.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"
#include "tests/support/TempContentDir.h"

namespace flowtest {

// Records the order in which lifecycle events arrive.
class EventLog : public forge::Component {
public:
    std::vector<std::string> seen;
    std::function<void(const std::string&)> onSeen;
    void OnEnable() override {
        using game::GameManager;
        GameManager::onMainMenu.Subscribe(this, &EventLog::MainMenu);
        GameManager::onStartTheGame.Subscribe(this, &EventLog::StartGame);
        GameManager::onWin.Subscribe(this, &EventLog::Win);
        GameManager::onLose.Subscribe(this, &EventLog::Lose);
        GameManager::onshowWin.Subscribe(this, &EventLog::ShowWin);
        GameManager::onshowLose.Subscribe(this, &EventLog::ShowLose);
        GameManager::onResume.Subscribe(this, &EventLog::Resume);
        GameManager::onNextLevel.Subscribe(this, &EventLog::NextLevel);
        game::Progress::onMoney.Subscribe(this, &EventLog::Money);
        game::Progress::onLevelMoney.Subscribe(this, &EventLog::LevelMoney);
        game::Progress::onScore.Subscribe(this, &EventLog::Score);
    }
    void Note(const std::string& s) {
        seen.push_back(s);
        if (onSeen) onSeen(s);
    }
    void MainMenu() { Note("onMainMenu"); }
    void StartGame() { Note("onStartTheGame"); }
    void Win() { Note("onWin"); }
    void Lose() { Note("onLose"); }
    void ShowWin() { Note("onshowWin"); }
    void ShowLose() { Note("onshowLose"); }
    void Resume() { Note("onResume"); }
    void NextLevel() { Note("onNextLevel"); }
    void Money() { Note("onMoney"); }
    void LevelMoney() { Note("onLevelMoney"); }
    void Score() { Note("onScore"); }
};

class TempContent {
public:
    explicit TempContent(int levelCount) : folder("tapforge-flow"), root(folder.Path()) {
        for (int i = 0; i < levelCount; ++i) {
            folder.Write("levels/level" + std::to_string(i) + ".json",
                         R"({"name": "Level)" + std::to_string(i) + R"(", "tag": "Level"})");
        }
        content = std::make_unique<forge::Content>(root);
    }
    ~TempContent() { content.reset(); }
    forge::PrefabRef Level(int i) {
        auto t = content->LoadTemplate("levels/level" + std::to_string(i) + ".json");
        EXPECT_TRUE(t) << t.error;
        return forge::PrefabRef(t.value);
    }
    forge::test::TempContentDir folder;
    std::filesystem::path root;
    std::unique_ptr<forge::Content> content;
};

class Flow : public ::testing::Test {
protected:
    // Saved values as a previous launch left them, before anything loads.
    virtual void Seed(forge::KeyValueStore&) {}

    void Build(int levelCount = 3, game::LoadAt loadAt = game::LoadAt::Awak) {
        templates = std::make_unique<TempContent>(levelCount);
        Seed(world.GetSystem<forge::SavedValues>().Store());
        log = &world.CreateGameObject("log").AddComponent<EventLog>();
        forge::GameObject& managers = world.CreateGameObject("Managers");
        managers.SetActive(false);  // fields first, then wake in order, as a scene load does
        levels = &managers.AddComponent<game::LevelSystemManager>();
        levels->levelsSystem.ActiveLevels = true;
        for (int i = 0; i < levelCount; ++i) levels->levelsSystem.Levels.push_back(templates->Level(i));
        progress = &managers.AddComponent<game::Progress>();
        progress->loadAt = loadAt;
        gm = &managers.AddComponent<game::GameManager>();
        managers.SetActive(true);
    }

    // The level objects alive now (made from the templates, named LevelN).
    std::vector<std::string> LiveLevels() {
        std::vector<std::string> names;
        for (forge::GameObject* g : world.FindGameObjectsWithTag("Level"))
            if (!g->IsDestroyQueued()) names.push_back(g->name);
        return names;
    }

    forge::World world;
    std::unique_ptr<TempContent> templates;
    EventLog* log = nullptr;
    game::LevelSystemManager* levels = nullptr;
    game::Progress* progress = nullptr;
    game::GameManager* gm = nullptr;
};

}  // namespace flowtest
