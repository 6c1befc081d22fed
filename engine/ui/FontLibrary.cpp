#include "engine/ui/FontLibrary.h"

#include <cfloat>
#include <cstdio>

#include <imgui.h>

#include "engine/core/Log.h"

#ifndef FORGE_CONTENT_DIR
#define FORGE_CONTENT_DIR "content"
#endif

namespace forge {

namespace {
// Latin-1 covers the game's texts (names, "×", "€" aside); a few symbols hints and prices use.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x2013, 0x2014,  // dashes
    0x2026, 0x2026,  // ellipsis
    0x20AC, 0x20AC,  // euro sign
    0x2190, 0x2193,  // arrows
    0,
};
// Baked sizes: the overlay's small size, then steps of two so the nearest one above is never
// more than twice the wanted size.
const float kRegularSizes[] = {16, 32, 64, 96};
const float kBoldSizes[] = {24, 48, 96};

bool Readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}
}  // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() { IM_DELETE(atlas); }

std::vector<std::string> FontLibrary::CandidatePaths(bool boldFace) {
    const char* file = boldFace ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    return {std::string(FORGE_CONTENT_DIR) + "/fonts/" + file, std::string("/usr/share/fonts/truetype/dejavu/") + file};
}

bool FontLibrary::Ready() {
    if (!built) Build();
    return fromFiles;
}

ImFontAtlas* FontLibrary::Atlas() {
    if (!built) Build();
    return atlas;
}

void FontLibrary::Build() {
    built = true;
    atlas = IM_NEW(ImFontAtlas)();
    atlas->TexDesiredWidth = 2048;
    auto find = [](bool boldFace) -> std::string {
        for (const std::string& p : CandidatePaths(boldFace))
            if (Readable(p)) return p;
        return {};
    };
    std::string regularPath = find(false), boldPath = find(true);
    auto add = [&](const std::string& path, float size, std::vector<Baked>& into) {
        ImFontConfig config;
        // Sub-pixel oversampling only pays off at small sizes; big glyphs would just fill the
        // atlas.
        config.OversampleH = size <= 24 ? 2 : 1;
        config.OversampleV = 1;
        std::snprintf(config.Name, sizeof(config.Name), "%s %.0fpx", path.substr(path.rfind('/') + 1).c_str(), size);
        if (ImFont* font = atlas->AddFontFromFileTTF(path.c_str(), size, &config, kGlyphRanges))
            into.push_back({size, font});
    };
    if (!regularPath.empty())
        for (float s : kRegularSizes) add(regularPath, s, regular);
    if (!boldPath.empty())
        for (float s : kBoldSizes) add(boldPath, s, bold);
    if (regular.empty() && !bold.empty()) regular = bold;
    if (bold.empty() && !regular.empty()) bold = regular;
    fromFiles = !regular.empty();
    if (!fromFiles) {
        LogError("DejaVu Sans not found (install fonts-dejavu-core): text uses the built-in font");
        ImFont* fallback = atlas->AddFontDefault();
        regular = bold = {{13, fallback}};
    }
    overlay = regular.front().font;
    atlas->Build();
    // The atlas counts as built once its pixels exist; the GL backend asks for RGBA itself.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
}

ImFont* FontLibrary::Pick(bool boldFace, float pixelSize) {
    if (!built) Build();
    const std::vector<Baked>& set = boldFace ? bold : regular;
    for (const Baked& b : set)
        if (b.size >= pixelSize) return b.font;
    return set.back().font;
}

ImFont* FontLibrary::OverlayFont() {
    if (!built) Build();
    return overlay;
}

Vector2 FontLibrary::Measure(std::string_view text, bool boldFace, float pixelSize, float wrapWidth) {
    ImFont* font = Pick(boldFace, pixelSize);
    ImVec2 s = font->CalcTextSizeA(pixelSize, FLT_MAX, wrapWidth, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

}  // namespace forge
