#pragma once
#include "engine/render/Renderer.h"

namespace forge {

// Draws the world's navmesh as a see-through green cover with its polygon outlines, a little
// above the ground, for scenes that show it as part of their content (a navigation demo):
//     { "name": "NavMesh", "components": [ { "type": "NavMeshView" } ] }
// The developer overlay draws the outlines on its own, without an object in the scene.
class NavMeshView : public Renderer {
public:
    Color fill{0.2f, 0.85f, 0.45f, 0.35f};
    Color outline{0.05f, 0.45f, 0.2f, 0.8f};
    float lift = 0.05f;
    float lineWidth = 0.06f;

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    template <class V>
    void Reflect(V& v) {
        v("fill", fill);
        v("outline", outline);
        v("lift", lift);
        v("lineWidth", lineWidth);
        ReflectRenderer(v);
    }

protected:
    Shading DefaultShading() const override { return Shading::Unlit; }
};

}  // namespace forge
