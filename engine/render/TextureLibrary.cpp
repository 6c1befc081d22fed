/*
 * Draws the built-in pictures in code and keeps one shared copy of each by name. Find() turns away
 * unknown names, then answers from the cache or goes through Builtin(), which draws the picture
 * with Make() and stores it. The registrations at the end connect file loading and these names to
 * the asset system.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/data/AssetKinds.h"

namespace forge {

namespace {

// Adding a half rounds to the nearest step instead of down: 0.85 gives 217.25 and is stored as
// 217. The clamp keeps the cast within a byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Fills a texture from a function of the pixel centre (u right, v up, in [0, 1]) giving
// (grey, alpha). Rows are stored from the top, as in an image file.
std::shared_ptr<Texture> Make(const char* name, int w, int h, const std::function<std::pair<float, float>(float, float)>& f) {
    auto t = std::make_shared<Texture>(name, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto [grey, alpha] = f((x + 0.5f) / w, 1.0f - (y + 0.5f) / h);
            uint8_t g = Byte(grey);
            t->Set(x, y, g, g, g, Byte(alpha));
        }
    return t;
}

// Eases from 0 at edge0 to 1 at edge1 and stays flat outside them; Smooth(0.25, 1, 0.625) has t =
// 0.5 and gives 0.5. The edges must differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::shared_ptr<Texture> Make(std::string_view name) {
    if (name == "white") return Make("white", 4, 4, [](float, float) { return std::pair{1.0f, 1.0f}; });
    if (name == "square") return Make("square", 4, 4, [](float, float) { return std::pair{1.0f, 1.0f}; });
    if (name == "disc")
        // Dark in the middle, fading to nothing at the rim: a contact shadow or a soft puff.
        return Make("disc", 64, 64, [](float u, float v) {
            // Doubled so that d is 1 where the circle touches the picture's sides; the corners
            // reach about 1.41 and come out fully clear.
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            return std::pair{1.0f, 1.0f - Smooth(0.25f, 1.0f, d)};
        });
    if (name == "circle")
        return Make("circle", 64, 64, [](float u, float v) {
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            return std::pair{1.0f, 1.0f - Smooth(0.9f, 1.0f, d)};
        });
    if (name == "ring")
        return Make("ring", 64, 64, [](float u, float v) {
            float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            // The product of an outer and an inner fade: solid for d from 0.72 to 0.9, clear below
            // 0.62 and from 1 on.
            return std::pair{1.0f, (1.0f - Smooth(0.9f, 1.0f, d)) * Smooth(0.62f, 0.72f, d)};
        });
    if (name == "dashes")
        return Make("dashes", 64, 8, [](float u, float) {
            float a = Smooth(0.0f, 0.06f, u) * (1.0f - Smooth(0.5f, 0.56f, u));
            return std::pair{1.0f, a};
        });
    if (name == "stripes")
        return Make("stripes", 64, 8, [](float u, float) { return std::pair{u < 0.5f ? 1.0f : 0.82f, 1.0f}; });
    if (name == "checker")
        return Make("checker", 64, 64, [](float u, float v) {
            bool odd = ((u < 0.5f) != (v < 0.5f));
            return std::pair{odd ? 0.85f : 1.0f, 1.0f};
        });
    if (name == "arrow")
        // One chevron per repeat, pointing towards +u, across the full width in v.
        return Make("arrow", 64, 64, [](float u, float v) {
            // The edge is at u = 0.75 in mid-height and falls back to 0.3 at v = 0 and v = 1.
            float tip = 0.75f - std::abs(v - 0.5f) * 0.9f;  // the chevron's leading edge
            float d = tip - u;                             // distance behind the edge
            float a = Smooth(-0.03f, 0.0f, d) * (1.0f - Smooth(0.22f, 0.25f, d));
            return std::pair{1.0f, a};
        });
    return nullptr;
}

}  // namespace

TextureLibrary& TextureLibrary::Get() {
    static TextureLibrary library;
    return library;
}

bool TextureLibrary::IsBuiltin(std::string_view name) {
    // Keep these names in step with Make(): Find() refuses a name absent here even if Make() can
    // draw it.
    static const char* names[] = {"white", "square", "disc", "circle", "ring", "dashes", "stripes", "checker", "arrow"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::shared_ptr<const Texture> TextureLibrary::Find(std::string_view name) {
    if (!IsBuiltin(name)) return nullptr;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<const Texture> t = Builtin(name).Shared();
    return t;
}

Asset<Texture> TextureLibrary::Builtin(std::string_view name) {
    TextureLibrary& lib = Get();
    auto it = lib.cache.find(name);
    if (it == lib.cache.end()) {
        std::shared_ptr<const Texture> made = Make(name);
        // An unknown name gives an empty handle and leaves nothing in the cache.
        if (!made) return {};
        it = lib.cache.emplace(std::string(name), std::move(made)).first;
    }
    // The handle carries the cached name and shares the cached texture, so repeated requests do
    // not draw it again.
    return Asset<Texture>(it->first, it->second);
}

FORGE_ASSET_KIND(Texture, &Texture::LoadFile);
FORGE_ASSET_BUILTINS(Texture, [](std::string_view name) { return TextureLibrary::Get().Find(name); });

}  // namespace forge
