#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/data/ObjectTree.h"

namespace forge {

class GameObject;
class Transform;
class World;

// A parsed template (a prefab or level piece): one object tree read from one file, with nested
// prefabs already expanded and every field, Ref and asset checked. Loaded once by Content and
// copied any number of times.
class Template {
public:
    // The content path it was loaded from ("prefabs/arrow.json").
    const std::string& Path() const { return path; }
    size_t ObjectCount() const { return tree.nodes.size(); }
    const ObjectTree& Tree() const { return tree; }

    // Makes a copy under `parent` with the template's own local pose. Every field and Ref is
    // set before any Awake runs; Awake and OnEnable of the copy run inside the call when it is
    // active.
    GameObject& Instantiate(World& world, Transform* parent = nullptr) const;
    // The same at a world-space position and rotation.
    GameObject& Instantiate(World& world, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr) const;

private:
    friend class Content;
    GameObject& Make(World& world, Transform* parent, const Vector3* position, const Quaternion* rotation) const;

    std::string path;
    ObjectTree tree;
};

}  // namespace forge
