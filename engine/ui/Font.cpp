#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <cstring>
#include <fstream>

#include "engine/data/AssetFile.h"
#include "engine/data/AssetKinds.h"

namespace forge {

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name, std::string& error) {
    // The tags a font file starts with: TrueType outlines (version 1.0 or 'true'), CFF outlines
    // ('OTTO'). Anything else would only fail deep inside the glyph baker.
    static const uint8_t kTrueType[4] = {0, 1, 0, 0};
    bool known = bytes.size() >= 12 && (std::memcmp(bytes.data(), kTrueType, 4) == 0 ||
                                        std::memcmp(bytes.data(), "true", 4) == 0 ||
                                        std::memcmp(bytes.data(), "OTTO", 4) == 0);
    if (!known) {
        error = "not a TrueType or OpenType font";
        return nullptr;
    }
    // The tables the glyph baker needs must be there: it stops the program on a font it cannot
    // open, so that is found out here, with a message.
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset) || stbtt_FindGlyphIndex(&info, 'A') == 0) {
        error = "a font file whose tables cannot be read";
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->name = std::move(name);
    font->bytes = std::move(bytes);
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file, std::string& error) {
    auto bytes = ReadAssetFile(file, kMaxFileBytes, "a font", error);
    if (!bytes) return nullptr;
    return FromBytes(std::move(*bytes), file.filename().string(), error);
}

FORGE_ASSET_KIND(Font, &Font::LoadFile);

}  // namespace forge
