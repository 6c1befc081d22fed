#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace harness {

// One headless game of a content scene, as the program runs it: a World with the given seed,
// saved values in memory (a run starts as a new player and leaves nothing behind), the input
// from `input`, and the scene made at `level` (1 is the first), as `tapforge play --level`
// starts it. `error` is set when the scene does not load or has no such level.
class SceneRun {
public:
    SceneRun(const std::string& contentDir, const std::string& scene, uint64_t seed,
             std::unique_ptr<forge::InputSource> input, int level = 1);
    ~SceneRun();

    forge::World& world() { return *gameWorld; }
    const std::string& error() const { return loadError; }
    explicit operator bool() const { return loadError.empty(); }

private:
    forge::Content content;
    std::unique_ptr<forge::World> gameWorld;
    std::string loadError;
};

}  // namespace harness
