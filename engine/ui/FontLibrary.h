#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"

struct ImFont;
struct ImFontAtlas;

namespace forge {

class Content;

// The game's two faces (DejaVu Sans and DejaVu Sans Bold, shipped in the content folder), baked
// into one Dear ImGui font atlas at a few sizes with Latin, Greek, Cyrillic, punctuation and
// arrow glyphs; text is drawn from the nearest baked size at or above the wanted one, so large
// titles stay sharp and small labels are scaled down rather than up. The atlas is shared by
// every ImGui context (one per World that draws) and needs no GL: headless code measures text
// with it too. The program hands it the faces (LoadFaces) before anything draws.
class FontLibrary {
public:
    // Where the faces are in the content folder.
    static constexpr const char* kRegularFace = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldFace = "fonts/DejaVuSans-Bold.ttf";
    // The glyphs baked: ImGui's list of ranges, pairs of first and last code point, 0-ended.
    static const unsigned short* GlyphRanges();

    static FontLibrary& Get();

    // Loads both faces through `content` (with its path checks) and uses them. False, with one
    // log line, when either cannot be loaded or when the atlas in use was built from others.
    bool LoadFaces(Content& content);
    // Uses these faces (the bold one may be null: the regular one serves both) from the next
    // atlas build on. The atlas is rebuilt once no ImGui layer uses it; while one does, other
    // faces are refused (false).
    bool UseFaces(std::shared_ptr<const Font> regular, std::shared_ptr<const Font> bold);

    // Builds the atlas on first use. False when no faces were given or they could not be
    // baked; drawing then falls back to ImGui's built-in font (and says so once in the log).
    bool Ready();
    ImFontAtlas* Atlas();
    // An ImGui layer holds the atlas from its start to its end.
    ImFontAtlas* Acquire();
    void Release();
    // The font to draw `pixelSize` text with.
    ImFont* Pick(bool bold, float pixelSize);
    // The developer overlay's font.
    ImFont* OverlayFont();
    // Size in pixels of `text` at `pixelSize`; wrapWidth > 0 breaks lines at that width.
    Vector2 Measure(std::string_view text, bool bold, float pixelSize, float wrapWidth = 0);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

private:
    FontLibrary();
    void Build();

    std::shared_ptr<const Font> regularFace, boldFace;
    int users = 0;
    ImFontAtlas* atlas = nullptr;
    struct Baked {
        float size;
        ImFont* font;
    };
    std::vector<Baked> regular, bold;
    ImFont* overlay = nullptr;
    bool built = false;
    bool fromFaces = false;
};

}  // namespace forge
