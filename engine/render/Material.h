#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/data/Asset.h"
#include "engine/render/Texture.h"

namespace forge {

class Content;

enum class Shading { Lambert, Unlit };
FORGE_ENUM(Shading, Lambert, Unlit)

// One named tag of a material ("RenderType" = "Opaque"), as shaders and tools read them.
struct MaterialTag {
    std::string name;
    std::string value;
    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("value", value);
    }
};

// How a surface looks: a colour, an optional texture moved by an offset and scale, lambert or
// unlit shading, and free-form tags. Materials are shared by pointer: every renderer holding
// the same Material sees an edit at once; a renderer's own copy comes from Renderer::material().
// Drawn with blending when the colour's alpha is below one.
class Material {
public:
    // Data names material files with this kind: "material": "materials/squad_blue.json".
    static constexpr const char* kAssetKind = "material";

    std::string name;
    Color color = Color::White();
    Asset<Texture> mainTexture;  // a texture file or built-in picture; unset for none
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    Shading shading = Shading::Lambert;
    std::vector<MaterialTag> tags;

    Material() = default;
    explicit Material(Color c, Shading s = Shading::Lambert) : color(c), shading(s) {}
    static std::shared_ptr<Material> Create(Color c, Shading s = Shading::Lambert);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    // A material file (JSON, every member optional, unknown members refused):
    //   { "name": "Squad blue", "color": [0.2, 0.45, 1, 1] or "#3373ffff",
    //     "mainTexture": "dashes" or "textures/road.png", "mainTextureOffset": [0, 0],
    //     "mainTextureScale": [4, 1], "shading": "Lambert" | "Unlit", "tags": { "RenderType": "Opaque" } }
    // The texture is a built-in picture or an image of the content folder, loaded through it
    // with its path checks; without a content folder only built-in pictures can be named.
    // Null with `error` naming the JSON path and what was expected.
    static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file, Content& content, std::string& error);
    static std::shared_ptr<Material> FromJsonText(std::string_view text, std::string& error, Content* content = nullptr);

    // Sets or replaces a tag; an empty value removes it.
    void SetOverrideTag(std::string_view tag, std::string_view value);
    // The tag's value, or `fallback` when the material has no such tag.
    std::string GetTag(std::string_view tag, std::string_view fallback = "") const;
    // The texture of mainTexture, or null.
    const Texture* texture() const { return mainTexture.Get(); }
    bool IsTransparent() const { return color.a < 0.999f; }

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("color", color);
        v("mainTexture", mainTexture);
        v("mainTextureOffset", mainTextureOffset);
        v("mainTextureScale", mainTextureScale);
        v("shading", shading);
        v("tags", tags);
    }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace forge
