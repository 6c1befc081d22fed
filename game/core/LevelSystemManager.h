#pragma once
#include <string>
#include <vector>

#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"

namespace game {

// The level templates and the level object made last.
struct LevelsSystem {
    bool ActiveLevels = false;
    std::vector<forge::PrefabRef> Levels;
    forge::Ref<forge::GameObject> CurrentLevelGo;
    bool DoPlayThisLevel = false;
    int PlayThisLevel = 0;

    template <class V>
    void Reflect(V& v) {
        v("ActiveLevels", ActiveLevels);
        v("Levels", Levels);
        v("CurrentLevelGo", CurrentLevelGo);
        v("DoPlayThisLevel", DoPlayThisLevel);
        v("PlayThisLevel", PlayThisLevel);
    }
};

// Keeps the player's level index, stores it on a win, and at every main menu replaces the
// level object with the one made from the current level's template. The index runs on without
// bound; templates are picked from it in a circle.
class LevelSystemManager : public forge::Component {
public:
    static forge::Slot<LevelSystemManager> inst;

    LevelsSystem levelsSystem;
    int CurrentLevel = 0;
    float CurrentDistance = 0;

    void Awake() override;
    static void Listen(forge::Listeners<LevelSystemManager>& on);

    void Load();
    void Win();
    void MainMenu();
    void NextLevel();
    void SetLevel(int LevelIndex);

    // The first words of the log lines of the lifetime audit run after each level object is gone.
    static constexpr const char* kAuditLine = "Lifetime audit";

    template <class V>
    void Reflect(V& v) {
        v("levelsSystem", levelsSystem);
        v("CurrentLevel", CurrentLevel);
        v("CurrentDistance", CurrentDistance);
    }

private:
    // Once the level object is destroyed (at the end of the frame), asks the World what the
    // level's objects left behind: routines, subscriptions, tweens or delayed calls of
    // destroyed objects. Each is an error line; a clean level leaves one debug line.
    forge::Routine AuditLevelEnd(forge::Ref<forge::GameObject> gone, std::string level);
};

}  // namespace game
