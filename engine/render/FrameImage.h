#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// A captured frame: RGBA8 pixels, rows from the top (as written to PNG).
class FrameImage {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool Empty() const { return width == 0 || height == 0; }
    // The pixel at screen position (x, y), origin bottom-left like every screen point.
    const uint8_t* AtScreen(int x, int y) const {
        return &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
    // Writes an opaque RGB PNG; false and a message when the file cannot be written.
    bool WritePng(const std::string& path, std::string& error) const;
};

}  // namespace forge
