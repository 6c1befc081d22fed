#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace forge {

// Textures by name, made or loaded once per process. Names without a file extension are
// generated in code (no assets are downloaded):
//   "white", "disc" (soft round spot: shadows, soft particles), "circle" (round, crisp edge),
//   "square", "dashes" (dash, gap along u: outlines), "stripes", "arrow" (chevrons pointing
//   along +u: direction lines), "checker", "ring".
// Other names are PNG files under the content folder ("textures/coin.png"); a path that is
// absolute or climbs out with ".." is refused, so data cannot reach files outside content.
class TextureLibrary {
public:
    static TextureLibrary& Get();

    // Null (and one log line per name) when the name is neither built in nor a readable file.
    std::shared_ptr<const Texture> Find(std::string_view name);
    static bool IsBuiltin(std::string_view name);
    void SetContentRoot(std::string root) { contentRoot = std::move(root); }
    const std::string& ContentRoot() const { return contentRoot; }

private:
    std::shared_ptr<const Texture> Load(const std::string& name);
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> cache;
    std::string contentRoot = "content";
};

}  // namespace forge
