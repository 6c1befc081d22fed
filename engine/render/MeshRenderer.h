#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace forge {

// Draws one primitive mesh with the object's transform. In data:
//     { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 0.5, 0.1, 1] }
class MeshRenderer : public Renderer {
public:
    MeshKind mesh = MeshKind::Cube;

    MeshRenderer() = default;
    explicit MeshRenderer(MeshKind kind, Color tint = Color::White()) : mesh(kind) { color = tint; }

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    template <class V>
    void Reflect(V& v) {
        v("mesh", mesh);
        ReflectRenderer(v);
    }
};

}  // namespace forge
