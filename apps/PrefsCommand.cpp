#include "apps/PrefsCommand.h"

#include "engine/store/KeyValueStore.h"

namespace tapforge {

int ListPrefs(const std::filesystem::path& savePath, std::ostream& out, std::ostream& err) {
    // Listing must not leave a new empty store behind.
    if (!std::filesystem::exists(savePath)) {
        out << "no saved values at " << savePath.string() << "\n";
        return 0;
    }
    auto opened = forge::KeyValueStore::Open(savePath);
    if (!opened) {
        err << "tapforge: " << opened.error << "\n";
        return 2;
    }
    auto entries = opened.store->Entries();
    for (const auto& e : entries) out << e.key << "\t" << e.TypeName() << "\t" << e.ValueText() << "\n";
    if (entries.empty()) out << "no saved values at " << savePath.string() << "\n";
    return 0;
}

}  // namespace tapforge
