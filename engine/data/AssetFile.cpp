/*
 * Reads a whole file into memory in one go, after checking its size against the caller's limit, so
 * an oversized file is refused before any buffer is allocated.
 */
#include "engine/data/AssetFile.h"

#include <fstream>

namespace forge {

std::optional<std::vector<uint8_t>> ReadAssetFile(const std::filesystem::path& file, uintmax_t maxBytes,
                                                  const char* what, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // Checked before the limit, because a failed file_size returns the largest uintmax_t, which
    // would be reported as a size.
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > maxBytes) {
        error = "the file has " + std::to_string(size) + " bytes; " + what + " may have at most " + std::to_string(maxBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that shrank since it was measured fails here; an empty one succeeds with no bytes.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace forge
