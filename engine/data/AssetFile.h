#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace forge {

// The whole of an asset file, read only when it is no larger than `maxBytes`, so one huge or
// mistaken file cannot take the memory. `what` names the asset in the message ("an image"), and
// `error` says why when nothing is returned.
std::optional<std::vector<uint8_t>> ReadAssetFile(const std::filesystem::path& file, uintmax_t maxBytes,
                                                  const char* what, std::string& error);

}  // namespace forge
