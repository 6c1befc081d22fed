#include "harness/SceneRun.h"

#include "engine/data/SceneLoader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"
#include "game/core/LevelSystemManager.h"

namespace harness {

SceneRun::SceneRun(const std::string& contentDir, const std::string& scene, uint64_t seed,
                   std::unique_ptr<forge::InputSource> input, int level)
    : content(contentDir) {
    forge::WorldSettings settings;
    settings.seed = seed;
    gameWorld = std::make_unique<forge::World>(settings);
    auto store = forge::KeyValueStore::OpenInMemory();
    // The level loader reads the level index from the saved values when the scene loads.
    if (level != 1) store->SetInt("Level", level - 1);
    gameWorld->GetSystem<forge::SavedValues>().Use(std::move(store));
    gameWorld->SetInputSource(std::move(input));
    auto loaded = forge::LoadScene(*gameWorld, content, "scenes/" + scene);
    if (!loaded) {
        loadError = loaded.error;
        return;
    }
    if (level == 1) return;
    // A stored index past the last level wraps round to an earlier one: refused, as the
    // program refuses it, rather than played as a level it is not.
    const game::LevelSystemManager* levels = game::LevelSystemManager::inst.Get();
    const size_t count = levels && levels->levelsSystem.ActiveLevels ? levels->levelsSystem.Levels.size() : 0;
    if (level < 1 || static_cast<size_t>(level) > count)
        loadError = "the scene '" + scene + "' has " +
                    (count ? "levels 1 to " + std::to_string(count) : std::string("no levels")) + ", not level " +
                    std::to_string(level);
}

SceneRun::~SceneRun() = default;

}  // namespace harness
