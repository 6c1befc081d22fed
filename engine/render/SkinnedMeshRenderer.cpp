#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace forge {

bool SkinnedMeshRenderer::PartMatrix(const SkinnedPart& part, Matrix4& out) const {
    Transform* bone = part.bone.Get();
    if (!bone || !bone->gameObject().ActiveInHierarchy()) return false;
    out = glm::scale(glm::translate(bone->localToWorldMatrix(), part.offset), part.size);
    return true;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (parts.empty()) return Bounds::Transformed(Mesh::Primitive(MeshKind::Capsule).localBounds, transform().localToWorldMatrix());
    Bounds b{transform().position(), {0, 0, 0}};
    bool first = true;
    Matrix4 m;
    for (const SkinnedPart& p : parts) {
        if (!PartMatrix(p, m)) continue;
        Bounds pb = Bounds::Transformed(Mesh::Primitive(p.mesh).localBounds, m);
        if (first)
            b = pb;
        else
            b.Encapsulate(pb);
        first = false;
    }
    return b;
}

void SkinnedMeshRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    if (parts.empty()) {
        AddMesh(out, view, MeshKind::Capsule, transform().localToWorldMatrix());
        return;
    }
    Matrix4 m;
    for (const SkinnedPart& p : parts)
        if (PartMatrix(p, m)) AddMesh(out, view, p.mesh, m);
}

FORGE_COMPONENT(SkinnedMeshRenderer);

}  // namespace forge
