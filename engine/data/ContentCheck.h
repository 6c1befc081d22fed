#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace forge {

// Loads each file the way the game would (a scene when its object has "objects", else a
// template, with every prefab and asset it names) and gives one message per file that fails;
// an empty list when all load. Files are paths as typed (relative to the working directory or
// absolute) and must lie inside `contentRoot`. Used by `tapforge check FILE...`.
std::vector<std::string> CheckFiles(const std::filesystem::path& contentRoot, const std::vector<std::string>& files);

}  // namespace forge
