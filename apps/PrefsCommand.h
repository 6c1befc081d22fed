#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tapforge {

// `tapforge prefs [SCENE] [--save FILE]`: every saved key with its type and value, one per line,
// sorted by key: of the named file, of one scene's save, or of every scene's save in the
// default folder (each under a "# scene (path)" line). Changes nothing: no file is created,
// moved or written.
// 0 when everything asked for could be listed (a missing save lists as none), 2 otherwise; a
// scene that `contentDir` does not hold is refused, so a mistyped name is not taken for a scene
// that was never played.
int ListPrefs(const std::optional<std::filesystem::path>& savePath, const std::string& scene,
              const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);

}  // namespace tapforge
