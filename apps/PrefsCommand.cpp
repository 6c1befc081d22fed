/*
 * Works out which saves are meant and prints each through ListOne, which opens the file for
 * reading and writes one tab-separated line per entry. A named file is used as given, a scene is
 * first looked up in the content folder, and with neither the default folder is scanned. Listings
 * go to `out` and complaints to `err`, with 2 as the failure code.
 */
#include "apps/PrefsCommand.h"

#include <algorithm>
#include <vector>

#include "apps/GameRunner.h"
#include "apps/SaveFile.h"
#include "engine/store/KeyValueStore.h"

namespace tapforge {

namespace {

int ListOne(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    forge::KeyValueStore::OpenResult opened = forge::KeyValueStore::OpenToRead(file);
    if (!opened) {
        // A failed open with no error text counts as nothing saved, so it is reported on `out` and
        // still succeeds.
        if (opened.error.empty()) {
            out << "no saved values at " << file.string() << "\n";
            return 0;
        }
        err << "tapforge: " << opened.error << "\n";
        return 2;
    }
    auto entries = opened.store->Entries();
    for (const auto& e : entries) out << e.key << "\t" << e.TypeName() << "\t" << e.ValueText() << "\n";
    if (entries.empty()) out << "no saved values at " << file.string() << "\n";
    return 0;
}

}  // namespace

int ListPrefs(const std::optional<std::filesystem::path>& savePath, const std::string& scene,
              const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
    if (savePath) {
        if (!scene.empty()) {
            err << "tapforge: prefs: give a scene or --save, not both\n";
            return 2;
        }
        return ListOne(*savePath, out, err);
    }
    if (!scene.empty()) {
        const std::string scenePath = GameRunner::ScenePath(scene);
        if (scenePath.empty()) {
            err << "tapforge: '" << scene << "' is not a scene name (letters, digits, '-' and '_')\n";
            return 2;
        }
        // With an error code passed, a path that cannot be examined reads as absent instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::exists(contentDir / scenePath, ec)) {
            err << "tapforge: prefs: no scene '" << scene << "' in " << contentDir.string() << " (looked for "
                << scenePath << ")\n";
            return 2;
        }
        return ListOne(SaveFile::DefaultFor(scene), out, err);
    }
    const std::filesystem::path folder = SaveFile::DefaultFolder();
    std::vector<std::filesystem::path> saves;
    std::error_code ec;
    // A missing folder sets `ec` and ends the loop at once, so it lists as empty. An error partway
    // keeps the saves found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        // Only saves of the content's scenes: the folder may also hold the shared save of
        // earlier builds (tapforge.db) and files moved aside, which are no scene's save.
        const std::string scenePath = GameRunner::ScenePath(p.stem().string());
        std::error_code missing;
        if (p.extension() == ".db" && !scenePath.empty() && std::filesystem::exists(contentDir / scenePath, missing))
            saves.push_back(p);
    }
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(saves.begin(), saves.end());
    if (saves.empty()) {
        out << "no saved values in " << folder.string() << "\n";
        return 0;
    }
    int code = 0;
    for (const std::filesystem::path& save : saves) {
        out << "# " << save.stem().string() << " (" << save.string() << ")\n";
        // The worst code wins: results 0, 2, 0 give 2, and the saves after the failed one are
        // still listed.
        code = std::max(code, ListOne(save, out, err));
    }
    return code;
}

}  // namespace tapforge
