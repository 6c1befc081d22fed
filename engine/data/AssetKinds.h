#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/data/Asset.h"

namespace forge {

// The kinds of asset data can name, each with the loader of its module (audio registers
// "clip", render "material", ui "font"). A loader gets the checked file inside the content
// folder and returns the shared object, or null with `error` saying what is wrong with the file.
class AssetKinds {
public:
    using Loader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file, std::string& error)>;
    struct Kind {
        std::string name;
        const std::type_info* type = nullptr;
        Loader load;
    };

    static AssetKinds& Get();

    // Registers (or replaces) the loader of T's kind. `loader` returns std::shared_ptr<T> or
    // std::shared_ptr<const T>. False when the name is taken by another type or is "prefab"
    // (prefabs are templates, loaded by the content folder itself).
    template <class T, class F>
    bool Register(F loader) {
        return Register(AssetTraits<T>::kind, typeid(T),
                        [loader = std::move(loader)](const std::filesystem::path& file, std::string& error) {
                            return std::shared_ptr<const void>(loader(file, error));
                        });
    }
    bool Register(std::string name, const std::type_info& type, Loader load);
    void Remove(std::string_view name);
    const Kind* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::vector<Kind> kinds;
};

}  // namespace forge

// Registers a loader when the program starts, at namespace scope in the asset type's source
// file (which the program must link, as for FORGE_COMPONENT):
//     FORGE_ASSET_KIND(AudioClip, &AudioClip::LoadFile);
#define FORGE_ASSET_KIND(T, loader) \
    [[maybe_unused]] static const bool forge_asset_kind_##T = ::forge::AssetKinds::Get().Register<T>(loader)
