/*
 * Turns a World into a map from name path to 32-bit digest, so that two runs can be compared
 * object by object. Objects starts a depth-first Walk at each root; Walk seeds its hash with
 * ObjectHash and folds in the digest of each child, so a change deep in a tree also shows in the
 * entries of its ancestors. Objects queued for destruction are left out. PathOf goes the other way
 * and names a single object by climbing its parents.
 */
#include "harness/StateDigest.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace harness {

namespace {

// A name, made unique among its siblings by the count of earlier siblings of that name.
std::string StepName(const forge::GameObject& object) {
    const forge::Transform* parent = object.transform().parent();
    if (!parent) return object.name;
    int before = 0;
    for (const forge::Transform* sibling : parent->Children()) {
        if (&sibling->gameObject() == &object) break;
        // Walk skips these too, so a dying sibling must not use up a number here.
        if (sibling->gameObject().IsDestroyQueued()) continue;
        if (sibling->gameObject().name == object.name) ++before;
    }
    // The first of a name stays bare; a third sibling named Coin finds two before it and becomes
    // Coin#3.
    return before ? object.name + "#" + std::to_string(before + 1) : object.name;
}

}  // namespace

std::string StateDigest::PathOf(const forge::GameObject& object) {
    std::vector<const forge::GameObject*> chain;
    for (const forge::GameObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += StepName(**it);
    }
    return path;
}

uint32_t StateDigest::ObjectHash(const forge::GameObject& object) {
    forge::FieldHasher h;
    h.Text(object.tag);
    int layer = object.layer();
    bool active = object.activeSelf();
    h.Bytes(&layer, sizeof layer);
    h.Bytes(&active, sizeof active);
    const forge::Transform& t = object.transform();
    h.Bytes(&t.localPosition(), sizeof(forge::Vector3));
    h.Bytes(&t.localRotation(), sizeof(forge::Quaternion));
    h.Bytes(&t.localScale(), sizeof(forge::Vector3));
    for (const auto& c : object.Components()) {
        // The type name goes in before the fields, so equal field bytes in components of different
        // types still hash apart.
        h.Text(c->Type().name);
        bool enabled = c->enabled();
        h.Bytes(&enabled, sizeof enabled);
        c->Type().reflect(*c, h);
    }
    // XORs the upper half into the lower, so the cast does not simply drop the upper 32 bits.
    return static_cast<uint32_t>(h.hash ^ (h.hash >> 32));
}

namespace {
// Returns the digest of the subtree at `object`; writes it under `path` when shallow enough.
uint32_t Walk(const forge::GameObject& object, const std::string& path, int depth, int maxDepth,
              std::map<std::string, uint32_t>& out) {
    uint64_t h = StateDigest::ObjectHash(object);
    std::map<std::string, int> seen;
    for (const forge::Transform* child : object.transform().Children()) {
        const forge::GameObject& c = child->gameObject();
        if (c.IsDestroyQueued()) continue;
        // Below the depth kept only the digests count: no names to build.
        std::string childPath;
        // Roots have depth 1. With maxDepth 3, a child of a depth 3 object is walked at depth 4
        // with an empty path, which the depth test at the end keeps out of the map.
        if (depth < maxDepth) {
            int n = ++seen[c.name];
            childPath = path + "/" + c.name + (n > 1 ? "#" + std::to_string(n) : "");
        }
        uint32_t sub = Walk(c, childPath, depth + 1, maxDepth, out);
        // Multiplying after each XOR makes the result depend on the order of the children, not
        // just on which ones there are.
        h = (h ^ sub) * 1099511628211ull;
    }
    auto digest = static_cast<uint32_t>(h ^ (h >> 32));
    if (depth <= maxDepth) out[path] = digest;
    return digest;
}
}  // namespace

std::map<std::string, uint32_t> StateDigest::Objects(const forge::World& world, int maxDepth) {
    // Top-down, so each path is built once; siblings are numbered as PathOf numbers them.
    std::map<std::string, uint32_t> out;
    std::map<std::string, int> seen;
    for (const auto& o : world.Objects()) {
        if (o->Parent() || o->IsDestroyQueued()) continue;
        int n = ++seen[o->name];
        Walk(*o, o->name + (n > 1 ? "#" + std::to_string(n) : ""), 1, maxDepth, out);
    }
    return out;
}

}  // namespace harness
