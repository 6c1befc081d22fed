#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace forge {

// One primitive carried by a bone: placed at `offset` in the bone's space and scaled by `size`.
struct SkinnedPart {
    Ref<Transform> bone;
    MeshKind mesh = MeshKind::Capsule;
    Vector3 offset{0, 0, 0};
    Vector3 size{1, 1, 1};
    template <class V>
    void Reflect(V& v) {
        v("bone", bone);
        v("mesh", mesh);
        v("offset", offset);
        v("size", size);
    }
};

// A character's body drawn with one material: a primitive per bone, posed by whatever moves the
// bones (CharacterRig). Changing this renderer's material recolours the whole body, which is
// how squads get their colour and the dead turn grey. Parts whose bone is missing or inactive
// are not drawn; without parts it draws a single capsule at its own transform.
class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<SkinnedPart> parts;

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;
    // The model matrix of a part; false when the part is not drawn.
    bool PartMatrix(const SkinnedPart& part, Matrix4& out) const;

    // A sphere in this object's space that holds every part in any pose its bones can take, set
    // by whatever poses them (CharacterRig). With it, a body wholly outside the view is left out
    // before any of its parts' world matrices is composed; without it (radius 0, or once the
    // parts list grows or shrinks) each part is tested on its own.
    void SetPoseBound(const Vector3& center, float radius);
    void ClearPoseBound() { poseRadius = 0; }
    bool HasPoseBound() const { return poseRadius > 0 && poseBoundParts == parts.size(); }
    // That sphere in the world, composing only this object's matrix; false without a bound.
    bool PoseSphere(Vector3& center, float& radius) const;

    template <class V>
    void Reflect(V& v) {
        v("parts", parts);
        ReflectRenderer(v);
    }

private:
    Vector3 poseCenter{0, 0, 0};
    float poseRadius = 0;
    size_t poseBoundParts = 0;  // the parts the bound was made for
};

}  // namespace forge
