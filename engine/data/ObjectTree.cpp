/*
 * Makes game objects from a flat array of nodes in two passes. The first creates every object and
 * copies the prototype fields into its components; the second replaces references that point
 * inside the tree by the objects or components just made. One pass would not do, because a
 * reference may name a node later in the array. MarkRefHolders sets the flags by which Build skips
 * components without such references, so it has to run before Build.
 */
#include "engine/data/ObjectTree.h"

#include "engine/core/FieldCopy.h"
#include "engine/core/World.h"

namespace forge {

void ObjectTree::Build(World& world, Transform* parent, std::vector<GameObject*>& made) const {
    made.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& node = nodes[i];
        // A negative parent hangs the node under the caller's parent. Otherwise made[node.parent]
        // must already be filled, so parents have to come before their children in nodes.
        Transform* under = node.parent < 0 ? parent : &made[static_cast<size_t>(node.parent)]->transform();
        GameObject& g = world.CreateConstructing(node.name, under, node.active);
        made[i] = &g;
        g.tag = node.tag;
        g.SetLayer(node.layer);
        Transform& t = g.transform();
        t.SetLocalPosition(node.position);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        for (const TreeComponent& tc : node.components) {
            // Every listed type was checked to have a default constructor when it was parsed.
            Component* c = g.AddComponentOfType(*tc.type);
            if (!tc.enabled) c->SetEnabled(false);
            FieldCopier copier(c, tc.prototype.get());
            tc.type->reflect(*c, copier);
        }
    }
    auto resolve = [&](uint32_t target) -> Object* {
        const RefTarget& t = targets[target];
        GameObject* g = made[t.node];
        if (t.component == RefTarget::kGameObject) return g;
        // This index counts the Transform at 0, so it needs no shift, unlike k in the loop below.
        return g->Components()[static_cast<size_t>(t.component)].get();
    };
    auto patch = [&](const RefField& f) {
        // Other references keep the value copied from the prototype.
        if (IsTreeRef(*f.index, *f.generation)) f.Set(resolve(TreeRefTarget(*f.index)));
    };
    RefWalker<decltype(patch)> patcher(patch);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& comps = nodes[i].components;
        for (size_t k = 0; k < comps.size(); ++k) {
            if (!comps[k].holdsTreeRefs) continue;
            // Component k of the node is its (k + 1)-th: the Transform comes first.
            Component& c = *made[i]->Components()[k + 1];
            comps[k].type->reflect(c, patcher);
        }
    }
}

void ObjectTree::MarkRefHolders() {
    for (TreeNode& node : nodes) {
        for (TreeComponent& tc : node.components) {
            bool any = false;
            auto see = [&any](const RefField& f) { any = any || IsTreeRef(*f.index, *f.generation); };
            RefWalker<decltype(see)> walker(see);
            tc.type->reflect(*tc.prototype, walker);
            tc.holdsTreeRefs = any;
        }
    }
}

size_t ObjectTree::RootCount() const {
    size_t n = 0;
    for (const TreeNode& node : nodes) n += node.parent < 0 ? 1 : 0;
    return n;
}

}  // namespace forge
