#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Reflect.h"
#include "engine/data/AssetHandle.h"

namespace forge {

// Which kind name ("clip", "material", "font") data uses for assets of type T. A module either
// gives its asset type a `static constexpr const char* kAssetKind = "clip";` or specialises
// this trait, and registers a loader for the kind with AssetKinds.
template <class T>
struct AssetTraits {
    static constexpr const char* kind = T::kAssetKind;
};

// A component field naming an asset in the content folder:
//     forge::Asset<AudioClip> HitSound;    // JSON: "HitSound": "sounds/hit.wav"
//                                          //   or  "HitSound": {"clip": "sounds/hit.wav"}
// The loader of the asset's kind runs when the template is loaded, so a missing or broken file
// is reported then, and the loaded object is shared by every copy.
template <class T>
class Asset : public AssetHandle {
public:
    Asset() : AssetHandle(AssetTraits<T>::kind, typeid(T)) {}
    Asset(std::string path, std::shared_ptr<const T> object) : Asset() { Set(std::move(path), std::move(object)); }

    const T* Get() const { return static_cast<const T*>(Object().get()); }
    std::shared_ptr<const T> Shared() const { return std::static_pointer_cast<const T>(Object()); }
    const T* operator->() const { return Get(); }
    const T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsSet(); }

    // For code that makes or loads its asset itself.
    void Set(std::string path, std::shared_ptr<const T> object) { Assign(std::move(path), std::move(object)); }
};

template <class T>
struct CustomFieldTraits<Asset<T>> {
    // The loader sees the field as an AssetHandle through this one tag; that view is exact
    // because Asset<T> adds no data of its own.
    static_assert(std::is_standard_layout_v<Asset<T>> && sizeof(Asset<T>) == sizeof(AssetHandle));
    static constexpr bool known = true;
    static constexpr const char* tag = "forge.Asset";
    static void VisitRefs(Asset<T>&, FieldVisitor&) {}
};

}  // namespace forge
