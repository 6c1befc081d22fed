#include "engine/data/Scene.h"

#include "engine/core/World.h"

namespace forge {

std::vector<GameObject*> Scene::Instantiate(World& world) const {
    std::vector<GameObject*> made;
    tree.Build(world, nullptr, made);
    // Destroys are deferred to the end of the frame, so every object made here outlives this
    // loop even if an earlier root's Awake destroys a later one.
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].parent < 0) roots.push_back(made[i]);
    for (GameObject* root : roots) world.FinishConstruction(*root);
    return roots;
}

}  // namespace forge
