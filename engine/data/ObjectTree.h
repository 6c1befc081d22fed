#pragma once
#include "engine/core/FieldCopy.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace forge {

class GameObject;
class Transform;
class World;

// What a Ref inside a template points at: an object of the same tree, or one of its components.
struct RefTarget {
    static constexpr int32_t kGameObject = -1;
    static constexpr int32_t kTransform = 0;
    uint32_t node = 0;
    int32_t component = kGameObject;  // or an index into the object's components, 0 being its Transform
};

// One component of a parsed object. Its fields are kept in a prototype, a component object that
// belongs to no World and never runs a hook: making a copy is then one reflected copy, the same
// walk World::Instantiate uses, instead of reading JSON again. So a component class loaded from
// data must not reach for a World in its constructor (`tapforge check` loads with none).
struct TreeComponent {
    const ComponentType* type = nullptr;
    std::unique_ptr<Component> prototype;
    bool enabled = true;
    bool holdsTreeRefs = false;  // some Ref field names an object of the tree
};

struct TreeNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.0f};
    int32_t parent = -1;  // index of the parent node; parents come before their children
    std::vector<TreeComponent> components;
};

// The parsed form of a template or scene: the objects in creation order (each parent before
// its children, siblings in file order) and the targets of the Refs between them.
//
// A Ref field of a prototype that names an object of the tree holds a target number instead of
// an object: the slot index has its top bit set, which no live object can have, and the
// generation is all ones. Build writes the real object into each such field of the copies.
class ObjectTree {
public:
    std::vector<TreeNode> nodes;
    std::vector<RefTarget> targets;
    // Objects that counts of copies in the tree's fields ask for (a pool's size times its
    // template's objects); they share the object budget with `nodes`.
    size_t promisedObjects = 0;

    // Makes every object as constructing (no hook runs yet), `made[i]` being node i's object;
    // roots go under `parent`. The caller sets the roots' pose and calls FinishConstruction.
    void Build(World& world, Transform* parent, std::vector<GameObject*>& made) const;
    // Notes which prototypes hold Refs into the tree, so Build walks only those twice.
    void MarkRefHolders();
    size_t RootCount() const;

    static bool IsTreeRef(uint32_t index, uint32_t generation) {
        return (index & kTreeRefBit) != 0 && generation == kTreeRefGeneration;
    }
    static uint32_t TreeRefTarget(uint32_t index) { return index & ~kTreeRefBit; }
    static void SetTreeRef(uint32_t& index, uint32_t& generation, uint32_t target) {
        index = target | kTreeRefBit;
        generation = kTreeRefGeneration;
    }

private:
    static constexpr uint32_t kTreeRefBit = 0x80000000u;
    static constexpr uint32_t kTreeRefGeneration = 0xFFFFFFFFu;
};

}  // namespace forge
