/*
 * Holds RGBA pixels in memory and fills them from encoded image files. LoadFile() reads the bytes
 * and passes them to Decode(), which checks the sizes before it decodes and reports a refusal as
 * null plus an error text.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include "engine/data/AssetFile.h"

namespace forge {

// Every byte starts at 255, so a new texture is opaque white until Set() changes it.
Texture::Texture(std::string n, int w, int h)
    : name(std::move(n)), width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}

// Coordinates are not checked and must lie inside the image. With width 4, pixel (1, 2) starts at
// byte (2 * 4 + 1) * 4 = 36.
void Texture::Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

bool Texture::HasAlpha() const {
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) return true;
    return false;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = bytes.empty() ? "the file is empty" : "the file is too large";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The size first, from the header alone: a picture that claims to be huge is refused before
    // anything is allocated for it.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error = std::string("not an image this program reads (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                std::to_string(kMaxSide) + " on a side";
        return nullptr;
    }
    // The last argument asks for four channels whatever the file holds, which the copy below
    // relies on; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("the image cannot be decoded (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(std::move(name), w, h);
    std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, t->pixels.begin());
    stbi_image_free(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file, std::string& error) {
    auto bytes = ReadAssetFile(file, kMaxFileBytes, "an image", error);
    if (!bytes) return nullptr;
    return Decode(*bytes, file.generic_string(), error);
}

}  // namespace forge
