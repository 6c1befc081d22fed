#include "game/core/LevelSystemManager.h"

#include "engine/core/Saturating.h"
#include "engine/store/SavedValues.h"
#include "game/core/GameManager.h"
#include "game/core/Progress.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<LevelSystemManager> LevelSystemManager::inst;

void LevelSystemManager::Awake() { inst = this; }

void LevelSystemManager::Listen(forge::Listeners<LevelSystemManager>& on) {
    on(GameManager::onMainMenu, &LevelSystemManager::MainMenu);
    on(GameManager::onNextLevel, &LevelSystemManager::NextLevel);
    on(GameManager::onWin, &LevelSystemManager::Win);
    on(Progress::onLoadData, &LevelSystemManager::Load);
}

void LevelSystemManager::Load() { CurrentLevel = forge::Prefs::GetInt("Level"); }

void LevelSystemManager::Win() {
    // A level index at the top of the range stays there rather than wrap to a negative one.
    CurrentLevel = forge::SaturatingAdd(CurrentLevel, 1);
    forge::Prefs::SetInt("Level", CurrentLevel);
}

void LevelSystemManager::MainMenu() { SetLevel(CurrentLevel); }
void LevelSystemManager::NextLevel() { SetLevel(CurrentLevel); }

void LevelSystemManager::SetLevel(int LevelIndex) {
    LevelsSystem& ls = levelsSystem;
    if (!ls.ActiveLevels || ls.Levels.empty()) return;
    if (forge::GameObject* previous = ls.CurrentLevelGo.Get()) {
        world().Destroy(*previous);
        StartRoutine(AuditLevelEnd(previous, previous->name));
    }
    ls.CurrentLevelGo = nullptr;
    int count = static_cast<int>(ls.Levels.size());
    int index;
    if (ls.DoPlayThisLevel) {
        index = ls.PlayThisLevel;
    } else {
        // A stored index can be negative only if the save was edited by hand; pick a template
        // all the same rather than index before the list.
        index = ((LevelIndex % count) + count) % count;
    }
    if (index < 0 || index >= count) {
        forge::LogError("LevelSystemManager: PlayThisLevel " + std::to_string(index) + " is outside the " +
                        std::to_string(count) + " level templates");
        return;
    }
    ls.CurrentLevelGo = ls.Levels[static_cast<size_t>(index)].Instantiate(world(), forge::Vector3(0),
                                                                         forge::IdentityRotation(), nullptr);
}

forge::Routine LevelSystemManager::AuditLevelEnd(forge::Ref<forge::GameObject> gone, std::string level) {
    // Destroys take effect at the end of a frame: the audit waits until the object is gone.
    co_await forge::WaitUntil([gone] { return !gone.Get(); });
    std::vector<std::string> left = world().AuditLeftovers();
    for (const std::string& line : left) forge::LogError(std::string(kAuditLine) + " of " + level + ": " + line);
    if (left.empty()) forge::LogDebug(std::string(kAuditLine) + " of " + level + ": nothing left behind");
}

FORGE_COMPONENT(LevelSystemManager);
FORGE_SERVICE(LevelSystemManager, inst);

}  // namespace game
