#include "harness/SceneRun.h"

#include "engine/data/SceneLoader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"

namespace harness {

SceneRun::SceneRun(const std::string& contentDir, const std::string& scene, uint64_t seed,
                   std::unique_ptr<forge::InputSource> input)
    : content(contentDir) {
    forge::WorldSettings settings;
    settings.seed = seed;
    gameWorld = std::make_unique<forge::World>(settings);
    gameWorld->GetSystem<forge::SavedValues>().Use(forge::KeyValueStore::OpenInMemory());
    gameWorld->SetInputSource(std::move(input));
    auto loaded = forge::LoadScene(*gameWorld, content, "scenes/" + scene);
    if (!loaded) loadError = loaded.error;
}

SceneRun::~SceneRun() = default;

}  // namespace harness
