#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CharacterRig.h"

namespace forge {

Bounds MeshRenderer::bounds() const {
    return Bounds::Transformed(Mesh::Primitive(mesh).localBounds, transform().localToWorldMatrix());
}

bool MeshRenderer::HoldRigReach() const {
    const Transform& own = transform();
    const CharacterRig* found = nullptr;
    for (const Transform* t = own.parent(); t && !found; t = t->parent())
        found = t->gameObject().GetComponent<CharacterRig>();
    if (!found) return false;
    // Walking up from the mesh to the rig's object: each node puts what hangs on it at most
    // its reach step away and scales it by at most its longest axis, whatever the turns.
    const Transform& root = found->transform();
    const Bounds& local = Mesh::Primitive(mesh).localBounds;
    float reach = glm::length(local.center) + glm::length(local.extents());
    for (Transform* t = const_cast<Transform*>(&own); t != &root; t = t->parent()) {
        const Vector3 s = glm::abs(t->localScale());
        reach = found->ReachStep(*t) + std::max({s.x, s.y, s.z}) * reach;
        t->HoldForBound();
    }
    rigRoot = Ref<Transform>(const_cast<Transform*>(&root));
    rigReach = reach;
    rigRevision = root.BoundRevision();
    rigMesh = mesh;
    return true;
}

bool MeshRenderer::RigSphere(Vector3& center, float& radius) const {
    if (enabledAgain) {
        // Enabled again, perhaps somewhere else in the tree: look for the rig afresh.
        enabledAgain = false;
        rigState = RigState::Unknown;
    }
    if (rigState == RigState::None) return false;
    // Every node on the way is held, so the reach stays true for as long as the revision
    // does, whether or not the rig is still there to pose the bones.
    const Transform* root = rigState == RigState::Held ? rigRoot.Get() : nullptr;
    if (!root || root->BoundRevision() != rigRevision || rigMesh != mesh) {
        rigState = HoldRigReach() ? RigState::Held : RigState::None;
        if (rigState == RigState::None) return false;
        root = rigRoot.Get();
    }
    const Matrix4& m = root->localToWorldMatrix();
    center = Vector3(m[3]);
    radius = rigReach * Bounds::SphereStretch(m);
    return true;
}

void MeshRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    Vector3 center;
    float radius;
    if (view.hasFrustum && RigSphere(center, radius)) {
        if (!view.MaySee(center, radius)) return;
        if (view.Holds(center, radius)) {
            AddMeshItem(out, view, mesh, transform().localToWorldMatrix());
            return;
        }
    }
    AddMesh(out, view, mesh, transform().localToWorldMatrix());
}

FORGE_COMPONENT(MeshRenderer);

}  // namespace forge
