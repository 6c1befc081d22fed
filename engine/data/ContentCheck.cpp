#include "engine/data/ContentCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/data/AssetKinds.h"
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

// True when a JSON file may be no template or scene at all: an object with none of the keys
// that give a template, prefab instance or scene its shape ("name" alone says nothing: a
// material has one too). Such a file may be an asset.
bool LooksLikeAnAssetFile(const std::filesystem::path& file) {
    static constexpr std::array<std::string_view, 11> kTemplateKeys = {
        "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "prefab", "overrides",
        "objects"};
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object() || document.empty()) return false;
    for (auto it = document.begin(); it != document.end(); ++it)
        if (std::find(kTemplateKeys.begin(), kTemplateKeys.end(), it.key()) != kTemplateKeys.end()) return false;
    return true;
}

// Whether some registered asset kind (a material, say) loads the file.
bool LoadsAsAnAsset(const std::filesystem::path& file, Content& content) {
    for (const std::string& name : AssetKinds::Get().Names()) {
        const AssetKinds::Kind* kind = AssetKinds::Get().Find(name);
        if (!kind || !kind->load) continue;
        std::string error;
        try {
            if (kind->load(file, content, error)) return true;
        } catch (const std::exception&) {
        }
    }
    return false;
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
        std::vector<std::string> problems = content.CheckAll(real.lexically_relative(root).generic_string());
        // A folder holds asset files beside templates: a material is checked by its own loader.
        if (!problems.empty() && LooksLikeAnAssetFile(real) && LoadsAsAnAsset(real, content)) return;
        for (std::string& problem : problems) report.problems.push_back(std::move(problem));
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
