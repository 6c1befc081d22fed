#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace forge {

// An RGBA8 image in memory, rows from the top. The GL side uploads it on first use; headless
// worlds never need the pixels at all. Data names textures as assets of kind "texture": an
// image file in the content folder ("textures/coin.png") or a built-in picture ("disc").
class Texture {
public:
    static constexpr const char* kAssetKind = "texture";
    // Larger images are refused before they are decoded: a phone game's pictures are small.
    static constexpr int kMaxSide = 4096;
    static constexpr uintmax_t kMaxFileBytes = 32u << 20;

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width × height × 4

    Texture() = default;
    Texture(std::string name, int width, int height);
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    // True when any pixel is not fully opaque (drawn with blending).
    bool HasAlpha() const;

    // A PNG, JPEG, BMP, TGA or GIF image (stb_image). Null with `error` saying what is wrong with
    // the file (the file name is left to the caller).
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error);
};

}  // namespace forge
