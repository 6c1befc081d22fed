/*
 * Keeps one process-wide list of asset kinds, searched by name. A name stays bound to its first
 * type until removed, and built-ins attach only to an entry that a loader registration has already
 * made.
 */
#include "engine/data/AssetKinds.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace forge {

// Built on the first call, so static initialisers in other source files can register in whatever
// order they run.
AssetKinds& AssetKinds::Get() {
    static AssetKinds registry;
    return registry;
}

bool AssetKinds::Register(std::string name, const std::type_info& type, Loader load) {
    if (name.empty() || name == "prefab") {
        LogError("AssetKinds: \"" + name + "\" cannot name an asset kind");
        return false;
    }
    for (Kind& k : kinds) {
        if (k.name != name) continue;
        if (*k.type != type) {
            LogError("AssetKinds: \"" + name + "\" is already the kind of another type");
            return false;
        }
        // Only the loader is replaced; built-ins set earlier stay.
        k.load = std::move(load);
        return true;
    }
    // Growing the vector can move the entries, so pointers from Find don't outlive a new
    // registration.
    kinds.push_back(Kind{std::move(name), &type, std::move(load), nullptr});
    return true;
}

bool AssetKinds::SetBuiltins(std::string_view name, const std::type_info& type, Builtin builtin) {
    for (Kind& k : kinds) {
        if (k.name != name) continue;
        if (*k.type != type) {
            LogError("AssetKinds: \"" + std::string(name) + "\" is the kind of another type");
            return false;
        }
        k.builtin = std::move(builtin);
        return true;
    }
    LogError("AssetKinds: built-ins for \"" + std::string(name) + "\" before its loader was registered");
    return false;
}

void AssetKinds::Remove(std::string_view name) {
    // Drops the built-ins along with the loader.
    std::erase_if(kinds, [&](const Kind& k) { return k.name == name; });
}

const AssetKinds::Kind* AssetKinds::Find(std::string_view name) const {
    for (const Kind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

std::vector<std::string> AssetKinds::Names() const {
    std::vector<std::string> out;
    for (const Kind& k : kinds) out.push_back(k.name);
    // Sorted because registration order can vary with static initialisation.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace forge
