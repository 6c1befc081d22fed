#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/data/Asset.h"

namespace forge {

class Content;

// The kinds of asset data can name, each with the loader of its module (audio registers
// "clip", render "material" and "texture", ui "font"). A loader gets the checked file inside
// the content folder and returns the shared object, or null with `error` saying what is wrong
// with the file; a loader that names other assets in its file (a material's texture) loads them
// through the content folder it is given, with the same checks. A kind may also have built-in
// objects made in code ("disc", "circle" textures): a name the kind builds is never a file.
class AssetKinds {
public:
    using Loader =
        std::function<std::shared_ptr<const void>(const std::filesystem::path& file, Content& content, std::string& error)>;
    using Builtin = std::function<std::shared_ptr<const void>(std::string_view name)>;
    struct Kind {
        std::string name;
        const std::type_info* type = nullptr;
        Loader load;
        Builtin builtin;
    };

    static AssetKinds& Get();

    // Registers (or replaces) the loader of T's kind. `loader` returns std::shared_ptr<T> or
    // std::shared_ptr<const T>. False when the name is taken by another type or is "prefab"
    // (prefabs are templates, loaded by the content folder itself).
    template <class T, class F>
    bool Register(F loader) {
        if constexpr (std::is_invocable_v<F, const std::filesystem::path&, Content&, std::string&>) {
            return Register(AssetTraits<T>::kind, typeid(T),
                            [loader = std::move(loader)](const std::filesystem::path& file, Content& content,
                                                         std::string& error) {
                                return std::shared_ptr<const void>(loader(file, content, error));
                            });
        } else {
            return Register(AssetTraits<T>::kind, typeid(T),
                            [loader = std::move(loader)](const std::filesystem::path& file, Content&,
                                                         std::string& error) {
                                return std::shared_ptr<const void>(loader(file, error));
                            });
        }
    }
    bool Register(std::string name, const std::type_info& type, Loader load);
    // The built-in objects of T's kind (registered already): `make` returns the object a name
    // stands for, or null for names it does not build.
    template <class T, class F>
    bool RegisterBuiltins(F make) {
        return SetBuiltins(AssetTraits<T>::kind, typeid(T), [make = std::move(make)](std::string_view name) {
            return std::shared_ptr<const void>(make(name));
        });
    }
    bool SetBuiltins(std::string_view name, const std::type_info& type, Builtin builtin);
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
// Built-in objects of a kind, after its FORGE_ASSET_KIND in the same file:
//     FORGE_ASSET_BUILTINS(Texture, &TextureLibrary::Make);
#define FORGE_ASSET_BUILTINS(T, make) \
    [[maybe_unused]] static const bool forge_asset_builtins_##T = ::forge::AssetKinds::Get().RegisterBuiltins<T>(make)
