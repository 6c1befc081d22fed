/*
 * Loads a scene through Content, then makes its objects with the given World current.
 */
#include "engine/data/SceneLoader.h"

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace forge {

LoadedScene LoadScene(World& world, Content& content, std::string_view name) {
    std::string file(name);
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    LoadedScene out;
    LoadResult<Scene> scene = content.LoadScene(file);
    if (!scene) {
        out.error = scene.error;
        return out;
    }
    World* previous = World::Current();
    world.MakeCurrent();
    out.roots = scene->Instantiate(world);
    // The caller's World is put back once the hooks have run; if none was current, `world` stays
    // so.
    if (previous && previous != &world) previous->MakeCurrent();
    return out;
}

}  // namespace forge
