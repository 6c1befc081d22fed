#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace forge {

bool SkinnedMeshRenderer::PartMatrix(const SkinnedPart& part, Matrix4& out) const {
    Transform* bone = part.bone.Get();
    // A Transform is live exactly while its object is active in the hierarchy; asking it
    // spares a visit to every bone's GameObject in every frame's draw list.
    if (!bone || !bone->isActiveAndEnabled()) return false;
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

void SkinnedMeshRenderer::SetPoseBound(const Vector3& center, float radius) {
    poseCenter = center;
    poseRadius = radius;
    poseBoundParts = parts.size();
}

bool SkinnedMeshRenderer::PoseSphere(Vector3& center, float& radius) const {
    if (!HasPoseBound()) return false;
    const Matrix4& m = transform().localToWorldMatrix();
    center = Vector3(m * Vector4(poseCenter, 1.0f));
    radius = poseRadius * Bounds::SphereStretch(m);
    return true;
}

void SkinnedMeshRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    if (parts.empty()) {
        AddMesh(out, view, MeshKind::Capsule, transform().localToWorldMatrix());
        return;
    }
    // Only the object's own matrix is composed to test the whole body; an off-screen
    // character's bones stay as the pose left them, composed when something reads them.
    Vector3 center;
    float radius;
    bool wholly = false;  // in view, so every part is
    if (view.hasFrustum && PoseSphere(center, radius)) {
        if (!view.MaySee(center, radius)) return;
        wholly = view.Holds(center, radius);
    }
    // The bones of a character lie apart from its renderer; asking for all of them before the
    // first is used lets their loads overlap instead of waiting on each in turn.
    for (const SkinnedPart& p : parts)
        if (const Transform* bone = p.bone.Get()) PrefetchPose(*bone);
    Matrix4 m;
    for (const SkinnedPart& p : parts) {
        if (!PartMatrix(p, m)) continue;
        if (wholly)
            AddMeshItem(out, view, p.mesh, m);
        else
            AddMesh(out, view, p.mesh, m);
    }
}

FORGE_COMPONENT(SkinnedMeshRenderer);

}  // namespace forge
