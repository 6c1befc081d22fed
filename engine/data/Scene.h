#pragma once
#include <string>
#include <vector>

#include "engine/data/ObjectTree.h"

namespace forge {

class GameObject;
class World;

// A parsed scene file: its root objects in file order, checked as a whole (Refs may cross
// from one root object to another).
class Scene {
public:
    const std::string& Path() const { return path; }
    size_t RootCount() const { return tree.RootCount(); }
    size_t ObjectCount() const { return tree.nodes.size(); }

    // Makes every object with all fields and Refs set, then wakes the root objects one by one
    // in file order: the Awake and OnEnable of each root's tree run before the next root's, so
    // an object may count on the ones above it in the file having woken first. Returns the
    // roots in file order.
    std::vector<GameObject*> Instantiate(World& world) const;

private:
    friend class Content;
    std::string path;
    ObjectTree tree;
};

}  // namespace forge
