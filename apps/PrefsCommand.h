#pragma once
#include <filesystem>
#include <ostream>

namespace tapforge {

// `tapforge prefs`: every saved key with its type and value, one per line, sorted by key.
int ListPrefs(const std::filesystem::path& savePath, std::ostream& out, std::ostream& err);

}  // namespace tapforge
