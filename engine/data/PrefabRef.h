#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace forge {

class GameObject;
class Template;
class Transform;
class World;

// A component field naming a prefab, so the component can make copies of it:
//     forge::PrefabRef Bullet;             // JSON: "Bullet": "prefabs/bullet.json"
//                                          //   or  "Bullet": {"prefab": "prefabs/bullet.json"}
//     forge::Instantiate(Bullet, muzzle.position(), muzzle.rotation());
// The prefab is loaded and checked with the template that names it. The Content that loaded it
// owns it: a prefab may name itself or a prefab that names it back, which shared ownership
// would never free. So the Content must outlive the objects that copy its prefabs.
class PrefabRef {
public:
    PrefabRef() = default;
    explicit PrefabRef(const std::shared_ptr<const Template>& prefab);

    const std::string& Path() const { return path; }
    // Null when unset or when its Content is gone.
    std::shared_ptr<const Template> Get() const { return prefab.lock(); }
    explicit operator bool() const { return !prefab.expired(); }

    // A copy at a world-space pose, or with the prefab's own pose under `parent`. Null, with
    // an error in the log, when the prefab is unset or gone.
    GameObject* Instantiate(World& world, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;

private:
    std::string path;
    std::weak_ptr<const Template> prefab;
};

// Shortcuts to the current World, for component code.
GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);

template <>
struct CustomFieldTraits<PrefabRef> {
    static constexpr bool known = true;
    static constexpr const char* tag = "forge.PrefabRef";
    static void VisitRefs(PrefabRef&, FieldVisitor&) {}
};

}  // namespace forge
