#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Asset.h"
#include "engine/render/Texture.h"

namespace forge {

// The pictures made in code (no assets are downloaded), by name, made once per process:
//   "white", "disc" (soft round spot: shadows, soft particles), "circle" (round, crisp edge),
//   "square", "dashes" (dash, gap along u: outlines), "stripes", "arrow" (chevrons pointing
//   along +u: direction lines), "checker", "ring".
// They are the built-in objects of the "texture" asset kind: data names them like files
// ("sprite": "disc"), and every other name is an image file of the content folder, loaded by
// the content folder with its path checks.
class TextureLibrary {
public:
    static TextureLibrary& Get();

    // The built-in picture of that name, or null for any other name.
    std::shared_ptr<const Texture> Find(std::string_view name);
    static bool IsBuiltin(std::string_view name);
    // A texture field set to a built-in picture, for code ("disc" for particles, say).
    static Asset<Texture> Builtin(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> cache;
};

}  // namespace forge
