#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace forge {

// Draws one primitive mesh with the object's transform. In data:
//     { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 0.5, 0.1, 1] }
//
// A mesh that hangs on a character (a hat, a weapon, a piece of clothing below a CharacterRig's
// object) is culled with the character: a sphere around the rig's object that holds the mesh
// in any pose the rig gives its bones. Out of view, it is left out before the bones between
// the mesh and the rig are composed, as the character's body is. The reach is worked out when
// the mesh is first drawn after being enabled, and again whenever a node on the way changes
// its offset or scale or is moved to another parent (Transform::HoldForBound).
class MeshRenderer : public Renderer {
public:
    MeshKind mesh = MeshKind::Cube;

    MeshRenderer() = default;
    explicit MeshRenderer(MeshKind kind, Color tint = Color::White()) : mesh(kind) { color = tint; }

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    // The world sphere that holds the mesh in any pose of the character it hangs on; false
    // when it hangs on none (then the mesh is tested alone).
    bool RigSphere(Vector3& center, float& radius) const;

    template <class V>
    void Reflect(V& v) {
        v("mesh", mesh);
        ReflectRenderer(v);
    }

private:
    enum class RigState : uint8_t { Unknown, None, Held };
    // Finds the rig above this mesh and the reach from its object; false when there is none.
    bool HoldRigReach() const;

    // What culling with the rig needs, kept between frames (drawing is const).
    mutable Ref<Transform> rigRoot;     // the rig's object
    mutable float rigReach = 0;         // in its space
    mutable uint32_t rigRevision = 0;   // the rig object's BoundRevision the reach was made at
    mutable MeshKind rigMesh = MeshKind::Cube;
    mutable RigState rigState = RigState::Unknown;
};

}  // namespace forge
