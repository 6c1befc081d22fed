#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// An RGBA8 image in memory, rows from the top. The GL side uploads it on first use; headless
// worlds never need the pixels at all.
class Texture {
public:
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
};

}  // namespace forge
