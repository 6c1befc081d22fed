#include "engine/render/FrameImage.h"

#include <stb_image_write.h>

namespace forge {

bool FrameImage::WritePng(const std::string& path, std::string& error) const {
    if (Empty()) {
        error = "no frame was captured";
        return false;
    }
    // The window's alpha channel means nothing on screen; a viewer would show it as holes.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = pixels[i * 4 + c];
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace forge
