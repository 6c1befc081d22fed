#include "engine/data/Template.h"

#include "engine/core/World.h"

namespace forge {

GameObject& Template::Instantiate(World& world, Transform* parent) const {
    return Make(world, parent, nullptr, nullptr);
}

GameObject& Template::Instantiate(World& world, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) const {
    return Make(world, parent, &position, &rotation);
}

GameObject& Template::Make(World& world, Transform* parent, const Vector3* position,
                           const Quaternion* rotation) const {
    if (tree.nodes.empty()) {
        // Only a template still being loaded is empty; a prefab field cannot reach one from a
        // live object, but a caller holding one gets an object and a message, not a crash.
        LogError("Instantiate: the template " + path + " is not loaded");
        GameObject& g = world.CreateGameObject(path, parent);
        if (position) g.transform().SetPosition(*position);
        if (rotation) g.transform().SetRotation(*rotation);
        return g;
    }
    std::vector<GameObject*> made;
    tree.Build(world, parent, made);
    GameObject& root = *made[0];
    if (position) root.transform().SetPosition(*position);
    if (rotation) root.transform().SetRotation(*rotation);
    world.FinishConstruction(root);
    return root;
}

}  // namespace forge
