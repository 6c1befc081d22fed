/*
 * Turns NavSystem's debug triangles and edges into a lifted cover with outline quads, fetching
 * them afresh on each call and drawing nothing without a navmesh.
 */
#include "engine/nav/NavMeshView.h"

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace forge {

Bounds NavMeshView::bounds() const {
    const NavSystem* nav = world().FindSystem<NavSystem>();
    std::vector<Vector3> tris = nav ? nav->DebugTriangles() : std::vector<Vector3>{};
    if (tris.empty()) return {};
    // Starts as a point on the first vertex, so the world origin is not drawn into the box.
    Bounds b{tris[0], {0, 0, 0}};
    for (const Vector3& p : tris) b.Encapsulate(p);
    return b;
}

void NavMeshView::Collect(const ViewInfo& view, DrawList& out) const {
    const NavSystem* nav = world().FindSystem<NavSystem>();
    if (!nav) return;
    const std::vector<Vector3> tris = nav->DebugTriangles();
    if (tris.empty()) return;
    const Vector3 up{0, lift, 0};
    // The draw list may already hold vertices, so the range handed over below starts here.
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    for (const Vector3& p : tris) out.vertices.push_back({p + up, {0, 0}, fill});
    // Outlines as thin flat quads across each edge.
    const std::vector<Vector3> edges = nav->DebugEdges();
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        // Outlines sit at 1.5 times the lift, 0.075 by default, to stay clear of the cover at
        // 0.05.
        const Vector3 a = edges[i] + up * 1.5f, b = edges[i + 1] + up * 1.5f;
        Vector3 side = glm::cross(Vector3(0, 1, 0), b - a);
        // A vertical or zero-length edge has no sideways direction, and normalizing it would
        // divide by zero.
        if (glm::dot(side, side) < 1e-10f) continue;
        side = glm::normalize(side) * (lineWidth * 0.5f);
        const Vector3 corners[4] = {a - side, b - side, b + side, a + side};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        out.AddQuad(corners, uvs, outline);
    }
    AddTriangles(out, first, static_cast<uint32_t>(out.vertices.size()) - first, bounds().center, view, nullptr);
}

FORGE_COMPONENT(NavMeshView);

}  // namespace forge
