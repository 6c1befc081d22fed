#include "engine/render/TextureLibrary.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/data/ContentPath.h"

namespace forge {

namespace {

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

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::shared_ptr<Texture> Builtin(std::string_view name) {
    if (name == "white") return Make("white", 4, 4, [](float, float) { return std::pair{1.0f, 1.0f}; });
    if (name == "square") return Make("square", 4, 4, [](float, float) { return std::pair{1.0f, 1.0f}; });
    if (name == "disc")
        // Dark in the middle, fading to nothing at the rim: a contact shadow or a soft puff.
        return Make("disc", 64, 64, [](float u, float v) {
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
    static const char* names[] = {"white", "square", "disc", "circle", "ring", "dashes", "stripes", "checker", "arrow"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::shared_ptr<const Texture> TextureLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::string key(name);
    std::shared_ptr<const Texture> t = IsBuiltin(name) ? Builtin(name) : Load(key);
    cache.emplace(key, t);  // a failed name is remembered too, so it is reported once
    return t;
}

std::shared_ptr<const Texture> TextureLibrary::Load(const std::string& name) {
    if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
        LogError("texture \"" + name + "\": " + problem);
        return nullptr;
    }
    std::string path = (std::filesystem::path(contentRoot) / name).string();
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        LogError("texture \"" + name + "\": cannot read " + path + " (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    auto t = std::make_shared<Texture>(name, w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels.begin());
    stbi_image_free(data);
    return t;
}

}  // namespace forge
