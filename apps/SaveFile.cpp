#include "apps/SaveFile.h"

#include "apps/AppIdentity.h"

namespace tapforge {

namespace {
// The key under which a save names the scene whose progress it holds. Every scene keeps its
// level index and money under the same keys, so another scene's save would be played over.
constexpr std::string_view kSceneKey = "Scene";

// Why `store` cannot hold the values of `scene`, or "".
std::string HeldByOtherScene(const forge::KeyValueStore& store, const std::filesystem::path& path,
                             std::string_view scene) {
    if (!store.HasKey(kSceneKey)) return "";
    const std::string owner = store.GetString(kSceneKey);
    if (owner == scene) return "";
    return "Cannot use " + path.string() + " for saved values: it holds the saved values of the scene '" + owner +
           "', not of '" + std::string(scene) + "'. The file was left unchanged.";
}

// A folder given as the save: say which file to name instead. A player who points --save at a
// folder of their own means "keep my save there".
std::string FolderInstead(const std::filesystem::path& path, std::string_view scene) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return "";
    return "Cannot use " + path.string() + " for saved values: it is a folder. Name a file in it instead, such as " +
           (path / (std::string(scene) + ".db")).string() + " (made on the first run).";
}

std::filesystem::path Normal(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(p, ec);
    return ec ? std::filesystem::absolute(p, ec).lexically_normal() : absolute;
}
}  // namespace

std::filesystem::path SaveFile::DefaultFolder() { return forge::KeyValueStore::DefaultFolder(AppIdentity::kName); }

std::filesystem::path SaveFile::DefaultFor(std::string_view scene) {
    return forge::KeyValueStore::DefaultPath(AppIdentity::kName, scene);
}

bool SaveFile::InDefaultFolder(const std::filesystem::path& file) {
    return Normal(file).parent_path() == Normal(DefaultFolder());
}

SaveFile::Opened SaveFile::Open(const std::optional<std::filesystem::path>& named, std::string_view scene) {
    Opened out;
    out.path = named ? *named : DefaultFor(scene);
    if (std::string why = FolderInstead(out.path, scene); !why.empty()) {
        out.error = why;
        return out;
    }
    forge::KeyValueStore::OpenOptions options;
    options.inOwnFolder = InDefaultFolder(out.path);
    forge::KeyValueStore::OpenResult opened = forge::KeyValueStore::Open(out.path, options);
    if (opened) {
        if (std::string why = HeldByOtherScene(*opened.store, out.path, scene); !why.empty()) {
            out.error = why;
            return out;
        }
        // Saves from before the scene was kept are taken as they are, and marked from now on.
        if (!opened.store->HasKey(kSceneKey)) opened.store->SetString(kSceneKey, scene);
        out.store = std::move(opened.store);
        return out;
    }
    if (opened.refused) {
        out.error = opened.error;
        return out;
    }
    // Nothing on disk can hold the values; the game is still worth playing.
    out.store = forge::KeyValueStore::OpenInMemory();
    if (!out.store) {
        out.error = opened.error;
        return out;
    }
    out.notice = opened.error + "; playing with the values in memory, nothing will be saved";
    return out;
}

SaveFile::Opened SaveFile::OpenCopy(const std::optional<std::filesystem::path>& named, std::string_view scene) {
    Opened out;
    out.path = named ? *named : DefaultFor(scene);
    if (std::string why = FolderInstead(out.path, scene); !why.empty()) {
        out.error = why;
        return out;
    }
    forge::KeyValueStore::OpenResult file = forge::KeyValueStore::OpenToRead(out.path);
    if (!file && file.refused) {
        out.error = file.error;
        // A copy only reads, so a damaged save of the game's own folder stays where it is; a
        // plain run is what moves it aside, and the player is told so.
        if (InDefaultFolder(out.path))
            out.error += " A plain 'tapforge play " + std::string(scene) + "' moves it aside and starts afresh.";
        return out;
    }
    if (file) {
        if (std::string why = HeldByOtherScene(*file.store, out.path, scene); !why.empty()) {
            out.error = why;
            return out;
        }
    }
    out.store = forge::KeyValueStore::OpenInMemory();
    if (!out.store) {
        out.error = "could not create an in-memory store";
        return out;
    }
    if (file) {
        for (const forge::StoredEntry& e : file.store->Entries()) {
            if (const int* i = std::get_if<int>(&e.value)) out.store->SetInt(e.key, *i);
            else if (const float* f = std::get_if<float>(&e.value)) out.store->SetFloat(e.key, *f);
            else out.store->SetString(e.key, std::get<std::string>(e.value));
        }
    } else if (!file.error.empty()) {
        out.notice = file.error + "; starting from no saved values";
    }
    return out;
}

}  // namespace tapforge
