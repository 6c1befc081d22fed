#include "engine/render/Texture.h"

namespace forge {

Texture::Texture(std::string n, int w, int h)
    : name(std::move(n)), width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}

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

}  // namespace forge
