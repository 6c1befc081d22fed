/*
 * Gives tests a running flow core whose events and saved values they can check. A test calls
 * Build, which writes the level templates, seeds the store, adds the log and only then wakes the
 * managers, so whatever they raise or read on waking is already covered. From there the test
 * drives the managers and compares the names EventLog collected or the level objects LiveLevels
 * finds.
 */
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
    // Runs inside the event, just after its name is recorded, so a test can sample the managers'
    // state at that exact moment. Left empty, it is skipped.
    std::function<void(const std::string&)> onSeen;
    // Progress::onLoadData is not in this list, so a load leaves no entry of its own in seen.
    static void Listen(forge::Listeners<EventLog>& on) {
        using game::GameManager;
        on(GameManager::onMainMenu, &EventLog::MainMenu);
        on(GameManager::onStartTheGame, &EventLog::StartGame);
        on(GameManager::onWin, &EventLog::Win);
        on(GameManager::onLose, &EventLog::Lose);
        on(GameManager::onshowWin, &EventLog::ShowWin);
        on(GameManager::onshowLose, &EventLog::ShowLose);
        on(GameManager::onResume, &EventLog::Resume);
        on(GameManager::onNextLevel, &EventLog::NextLevel);
        on(game::Progress::onMoney, &EventLog::Money);
        on(game::Progress::onLevelMoney, &EventLog::LevelMoney);
        on(game::Progress::onScore, &EventLog::Score);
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
    // Files are numbered from 0: a count of 3 writes level0.json to level2.json, holding objects
    // Level0 to Level2. The tag "Level" is what LiveLevels searches by.
    explicit TempContent(int levelCount) : folder("tapforge-flow"), root(folder.Path()) {
        for (int i = 0; i < levelCount; ++i) {
            folder.Write("levels/level" + std::to_string(i) + ".json",
                         R"({"name": "Level)" + std::to_string(i) + R"(", "tag": "Level"})");
        }
        content = std::make_unique<forge::Content>(root);
    }
    ~TempContent() { content.reset(); }
    // A failed load is reported but does not stop the test, so i should stay below the count given
    // to the constructor.
    forge::PrefabRef Level(int i) {
        auto t = content->LoadTemplate("levels/level" + std::to_string(i) + ".json");
        EXPECT_TRUE(t) << t.error;
        return forge::PrefabRef(t.value);
    }
    forge::test::TempContentDir folder;
    // Must stay declared after folder, since it is initialised from folder.Path() and members are
    // initialised in declaration order.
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
        // Without this the loader makes no level at a main menu.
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
        // A replaced level can still be found by its tag while its destruction is queued, so those
        // are skipped.
        for (forge::GameObject* g : world.FindGameObjectsWithTag("Level"))
            if (!g->IsDestroyQueued()) names.push_back(g->name);
        return names;
    }

    forge::World world;
    std::unique_ptr<TempContent> templates;
    // This pointer and the three below are null until Build runs; the objects they point to live
    // in world.
    EventLog* log = nullptr;
    game::LevelSystemManager* levels = nullptr;
    game::Progress* progress = nullptr;
    game::GameManager* gm = nullptr;
};

}  // namespace flowtest
