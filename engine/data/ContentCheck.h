#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace forge {

struct CheckReport {
    std::vector<std::string> problems;  // every problem found, file by file
    size_t filesChecked = 0;
};

// Loads each file the way the game would (a scene when its object has "objects", else a
// template, with every prefab and asset it names) and lists every problem of each. A folder
// stands for every .json file under it, in name order. Paths are as typed (relative to the
// working directory or absolute) and must lie inside `contentRoot`. Used by `tapforge check`.
CheckReport CheckFiles(const std::filesystem::path& contentRoot, const std::vector<std::string>& files);

}  // namespace forge
