#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace forge {

// Paths that content files use to name other content files ("prefabs/arrow.json"). They are
// relative to the content folder and may not leave it: no "..", no absolute paths, no URL
// schemes or drive letters, no backslashes, and no link that points outside the folder.
class ContentPath {
public:
    // Why `path` is not a plain content path, or "" when it is one. Only the text is looked at.
    static std::string Problem(std::string_view path);

    // The file `path` names under `canonicalRoot` (the content folder with its links resolved),
    // or an empty path with `problem` set (shown as `shownAs`): not a plain path, missing,
    // outside the folder through a link, or not a regular file.
    static std::filesystem::path Resolve(const std::filesystem::path& canonicalRoot, std::string_view path,
                                         const std::string& shownAs, std::string& problem);

    // Whether `path` (canonical) lies inside `canonicalRoot`.
    static bool Inside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& path);
};

}  // namespace forge
