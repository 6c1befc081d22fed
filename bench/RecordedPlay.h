// A scene played by a kept recording up to a chosen frame, for benchmarks that time a level at
// a real moment of play rather than a generated one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "apps/AppIdentity.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"

namespace bench {

inline forge::InputRecording LoadRecording(const std::string& path) {
    std::string error;
    auto recording = forge::InputRecording::Load(path, tapforge::AppIdentity::kRecordingFormat, error);
    if (!recording) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return *recording;
}

// The scene loaded with an in-memory save at the recording's start level, the recording
// replayed until `frames` frames have run.
inline std::unique_ptr<forge::World> PlayRecording(const std::string& path, const char* scene, uint64_t seed,
                                                   uint64_t frames) {
    forge::InputRecording recording = LoadRecording(path);
    auto world = std::make_unique<forge::World>(forge::WorldSettings{.seed = seed});
    auto store = forge::KeyValueStore::OpenInMemory();
    store->SetInt("Level", recording.startLevel.value_or(1) - 1);
    world->GetSystem<forge::SavedValues>().Use(std::move(store));
    world->SetInputSource(std::make_unique<forge::ReplayInput>(std::move(recording)));
    // Levels are made from their templates at every main menu: the content outlives each world.
    static forge::Content content{FORGE_CONTENT_DIR};
    auto loaded = forge::LoadScene(*world, content, scene);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        std::abort();
    }
    while (world->time().frameCount < frames) world->Step();
    return world;
}

}  // namespace bench
