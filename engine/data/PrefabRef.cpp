/*
 * Makes copies of a prefab through a weak pointer to its template. The free functions look up the
 * current World and forward to the members, which lock the pointer and forward to the template. A
 * step that finds nothing logs an error and returns null.
 */
#include "engine/data/PrefabRef.h"

#include "engine/core/World.h"
#include "engine/data/Template.h"

namespace forge {

// The path is stored beside the weak pointer so that an error can still name a prefab whose
// template is gone.
PrefabRef::PrefabRef(const std::shared_ptr<const Template>& t) : path(t ? t->Path() : std::string()), prefab(t) {}

GameObject* PrefabRef::Instantiate(World& world, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) const {
    // Holding the locked pointer keeps the template alive until the copy is finished, whatever the
    // hooks run by Instantiate do.
    std::shared_ptr<const Template> t = prefab.lock();
    if (!t) {
        LogError(path.empty() ? std::string("Instantiate: no prefab is set")
                              : "Instantiate: the prefab " + path + " is no longer loaded");
        return nullptr;
    }
    return &t->Instantiate(world, position, rotation, parent);
}

GameObject* PrefabRef::Instantiate(World& world, Transform* parent) const {
    std::shared_ptr<const Template> t = prefab.lock();
    if (!t) {
        LogError(path.empty() ? std::string("Instantiate: no prefab is set")
                              : "Instantiate: the prefab " + path + " is no longer loaded");
        return nullptr;
    }
    return &t->Instantiate(world, parent);
}

GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    World* world = World::Current();
    if (!world) {
        LogError("Instantiate: no World is running");
        return nullptr;
    }
    return prefab.Instantiate(*world, position, rotation, parent);
}

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
    World* world = World::Current();
    if (!world) {
        LogError("Instantiate: no World is running");
        return nullptr;
    }
    return prefab.Instantiate(*world, parent);
}

}  // namespace forge
