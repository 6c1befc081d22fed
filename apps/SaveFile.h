#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace tapforge {

// Where a run keeps its saved values, and how it opens them. Each scene (each game) has its own
// save in the user's data folder; --save names another file.
//
// Files in the default folder are the game's own: a damaged one is moved aside and a fresh save
// starts. A file named by the user that is not a save of ours is refused and left alone, and so
// is a save of another scene (each save names its scene under the key "Scene"). When
// no store can be opened or made at all (a full disk, a folder that cannot be written), the run
// goes on with the values in memory and says so once.
class SaveFile {
public:
    struct Opened {
        std::unique_ptr<forge::KeyValueStore> store;  // null when refused
        std::filesystem::path path;
        std::string error;   // why it was refused: the run must stop
        std::string notice;  // what the player should know about a store that was opened

        explicit operator bool() const { return store != nullptr; }
    };

    // DefaultFolder()/<scene>.db.
    static std::filesystem::path DefaultFor(std::string_view scene);
    static std::filesystem::path DefaultFolder();
    // True when `file` lies directly in the default folder.
    static bool InDefaultFolder(const std::filesystem::path& file);

    // The save to play with: `named` when given, else the scene's default.
    static Opened Open(const std::optional<std::filesystem::path>& named, std::string_view scene);
    // The save read into memory, so the run can change values freely and the file stays as it
    // is; a missing file gives an empty store.
    static Opened OpenCopy(const std::optional<std::filesystem::path>& named, std::string_view scene);
};

}  // namespace tapforge
