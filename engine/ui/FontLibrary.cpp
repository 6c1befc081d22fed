#include "engine/ui/FontLibrary.h"

#include <cfloat>
#include <cstdio>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/data/Content.h"

namespace forge {

namespace {
// The scripts players' names and translated texts come in, and the symbols hints and prices use.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1 Supplement, Latin Extended-A
    0x0370, 0x03FF,  // Greek
    0x0400, 0x04FF,  // Cyrillic
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x20AC, 0x20AC,  // euro sign
    0x2190, 0x21FF,  // arrows
    0x2713, 0x2717,  // check and cross marks
    0,
};
// Baked sizes: the overlay's small size, then steps of two so the nearest one above is never
// more than twice the wanted size.
const float kRegularSizes[] = {16, 32, 64};
const float kBoldSizes[] = {24, 48, 96};

}  // namespace

const unsigned short* FontLibrary::GlyphRanges() { return kGlyphRanges; }

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() { IM_DELETE(atlas); }

bool FontLibrary::LoadFaces(Content& content) {
    std::string problem;
    std::shared_ptr<const Font> r = content.LoadAsset<Font>(kRegularFace, problem);
    std::shared_ptr<const Font> b = r ? content.LoadAsset<Font>(kBoldFace, problem) : nullptr;
    if (!r || !b) {
        LogError("fonts: " + problem + "; text uses the built-in font");
        return false;
    }
    return UseFaces(std::move(r), std::move(b));
}

bool FontLibrary::UseFaces(std::shared_ptr<const Font> regularIn, std::shared_ptr<const Font> boldIn) {
    auto same = [](const std::shared_ptr<const Font>& a, const std::shared_ptr<const Font>& b) {
        return a == b || (a && b && a->bytes == b->bytes);
    };
    if (same(regularIn, regularFace) && same(boldIn, boldFace)) return true;
    if (users > 0) {
        LogError("fonts: other faces cannot replace the ones text is being drawn with");
        return false;
    }
    regularFace = std::move(regularIn);
    boldFace = std::move(boldIn);
    // Baked again from the new faces at the next use.
    IM_DELETE(atlas);
    atlas = nullptr;
    built = false;
    regular.clear();
    bold.clear();
    overlay = nullptr;
    return true;
}

ImFontAtlas* FontLibrary::Acquire() {
    ++users;
    return Atlas();
}

void FontLibrary::Release() {
    if (users > 0) --users;
}

bool FontLibrary::Ready() {
    if (!built) Build();
    return fromFaces;
}

ImFontAtlas* FontLibrary::Atlas() {
    if (!built) Build();
    return atlas;
}

void FontLibrary::Build() {
    built = true;
    atlas = IM_NEW(ImFontAtlas)();
    atlas->TexDesiredWidth = 2048;
    auto add = [&](const Font& face, float size, std::vector<Baked>& into) {
        ImFontConfig config;
        // The bytes stay the Font's: the atlas only reads them while it bakes.
        config.FontDataOwnedByAtlas = false;
        // Sub-pixel oversampling only pays off at small sizes; big glyphs would just fill the
        // atlas.
        config.OversampleH = size <= 24 ? 2 : 1;
        config.OversampleV = 1;
        std::snprintf(config.Name, sizeof(config.Name), "%s %.0fpx", face.name.c_str(), size);
        void* data = const_cast<uint8_t*>(face.bytes.data());
        if (ImFont* font = atlas->AddFontFromMemoryTTF(data, static_cast<int>(face.bytes.size()), size, &config,
                                                       kGlyphRanges))
            into.push_back({size, font});
    };
    if (regularFace)
        for (float s : kRegularSizes) add(*regularFace, s, regular);
    if (const Font* b = boldFace ? boldFace.get() : regularFace.get())
        for (float s : kBoldSizes) add(*b, s, bold);
    if (regular.empty() && !bold.empty()) regular = bold;
    if (bold.empty() && !regular.empty()) bold = regular;
    fromFaces = !regular.empty();
    if (!fromFaces) {
        if (!regularFace)
            LogDebug("fonts: no faces were given; text uses the built-in font");
        else
            LogError("fonts: the faces could not be baked; text uses the built-in font");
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
