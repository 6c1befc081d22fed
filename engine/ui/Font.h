#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace forge {

// A TrueType or OpenType font file in memory, as data names it: an asset of kind "font"
// ("fonts/DejaVuSans.ttf"). The FontLibrary bakes the glyphs text needs from it.
class Font {
public:
    static constexpr const char* kAssetKind = "font";
    static constexpr uintmax_t kMaxFileBytes = 32u << 20;

    std::string name;            // the file's name, for the overlay's font list
    std::vector<uint8_t> bytes;  // the whole file

    // Null with `error` saying what is wrong with the file (not a font, too large, unreadable).
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name, std::string& error);
};

}  // namespace forge
