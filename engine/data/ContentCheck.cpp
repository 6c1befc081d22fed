#include "engine/data/ContentCheck.h"

#include <algorithm>

#include "engine/data/Content.h"
#include "engine/data/ContentPath.h"

namespace forge {

namespace {

// The .json files under a folder, sorted, so a report reads the same on every machine.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder, std::error_code& ec) {
    std::vector<std::filesystem::path> found;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->path().extension() == ".json" && it->is_regular_file(typeError)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

CheckReport CheckFiles(const std::filesystem::path& contentRoot, const std::vector<std::string>& files) {
    CheckReport report;
    Content content(contentRoot);
    std::error_code ec;
    std::filesystem::path root = std::filesystem::canonical(contentRoot, ec);
    if (ec) {
        report.problems.push_back(contentRoot.generic_string() + ": the content folder does not exist");
        return report;
    }
    auto checkOne = [&](const std::string& shown, const std::filesystem::path& real) {
        if (!ContentPath::Inside(root, real) || real == root) {
            report.problems.push_back(shown + ": not inside the content folder " + contentRoot.generic_string());
            return;
        }
        ++report.filesChecked;
        for (std::string& problem : content.CheckAll(real.lexically_relative(root).generic_string()))
            report.problems.push_back(std::move(problem));
    };
    for (const std::string& file : files) {
        std::filesystem::path real = std::filesystem::canonical(file, ec);
        if (ec) {
            report.problems.push_back(file + ": file not found");
            continue;
        }
        if (!std::filesystem::is_directory(real, ec)) {
            checkOne(file, real);
            continue;
        }
        if (!ContentPath::Inside(root, real)) {
            report.problems.push_back(file + ": not inside the content folder " + contentRoot.generic_string());
            continue;
        }
        std::vector<std::filesystem::path> inside = JsonFilesUnder(real, ec);
        if (ec) {
            report.problems.push_back(file + ": cannot read the folder: " + ec.message());
            continue;
        }
        if (inside.empty()) report.problems.push_back(file + ": no .json files in this folder");
        for (const std::filesystem::path& p : inside) {
            std::filesystem::path canonicalFile = std::filesystem::canonical(p, ec);
            if (ec) continue;
            checkOne(p.string(), canonicalFile);
        }
    }
    return report;
}

}  // namespace forge
