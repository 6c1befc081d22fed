#include "engine/data/ContentCheck.h"

#include "engine/data/Content.h"
#include "engine/data/ContentPath.h"

namespace forge {

std::vector<std::string> CheckFiles(const std::filesystem::path& contentRoot, const std::vector<std::string>& files) {
    std::vector<std::string> problems;
    Content content(contentRoot);
    std::error_code ec;
    std::filesystem::path root = std::filesystem::canonical(contentRoot, ec);
    if (ec) {
        problems.push_back(contentRoot.generic_string() + ": the content folder does not exist");
        return problems;
    }
    for (const std::string& file : files) {
        std::filesystem::path real = std::filesystem::canonical(file, ec);
        if (ec) {
            problems.push_back(file + ": file not found");
            continue;
        }
        if (!ContentPath::Inside(root, real) || real == root) {
            problems.push_back(file + ": not inside the content folder " + contentRoot.generic_string());
            continue;
        }
        std::string error = content.Check(real.lexically_relative(root).generic_string());
        if (!error.empty()) problems.push_back(error);
    }
    return problems;
}

}  // namespace forge
