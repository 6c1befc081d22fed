#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct ImFont;
struct ImFontAtlas;

namespace forge {

// DejaVu Sans and DejaVu Sans Bold, baked once per process into one Dear ImGui font atlas at a
// few sizes; text is drawn from the nearest baked size at or above the wanted one, so large
// titles stay sharp and small labels are scaled down rather than up. The atlas is shared by
// every ImGui context (one per World that draws) and needs no GL: headless code measures text
// with it too.
class FontLibrary {
public:
    static FontLibrary& Get();

    // Builds the atlas on first use. False when neither font file could be read; drawing
    // then falls back to ImGui's built-in font (and says so once in the log).
    bool Ready();
    ImFontAtlas* Atlas();
    // The font to draw `pixelSize` text with.
    ImFont* Pick(bool bold, float pixelSize);
    // The developer overlay's font.
    ImFont* OverlayFont();
    // Size in pixels of `text` at `pixelSize`; wrapWidth > 0 breaks lines at that width.
    Vector2 Measure(std::string_view text, bool bold, float pixelSize, float wrapWidth = 0);

    // Where the regular and bold faces are read from: content/fonts/ first, then the system.
    static std::vector<std::string> CandidatePaths(bool bold);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

private:
    FontLibrary();
    void Build();

    ImFontAtlas* atlas = nullptr;
    struct Baked {
        float size;
        ImFont* font;
    };
    std::vector<Baked> regular, bold;
    ImFont* overlay = nullptr;
    bool built = false;
    bool fromFiles = false;
};

}  // namespace forge
