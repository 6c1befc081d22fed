/*
 * Turns a list of points into a strip of camera-facing quads in the draw list. The accessors edit
 * the points, WorldPositions brings them to world space, and both bounds and Collect work from
 * that result. Collect measures the distance along the line, finds a half-width offset at each
 * point, then emits one quad per segment.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"

namespace forge {

// A negative count is taken as zero; shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> pts = WorldPositions();
    if (pts.empty()) return {transform().position(), {0, 0, 0}};
    // Starts from the first point rather than the origin, so a line far from the origin does not
    // get a box stretching back to it.
    Bounds b{pts[0], {0, 0, 0}};
    for (const Vector3& p : pts) b.Encapsulate(p);
    return b;
}

void LineRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    std::vector<Vector3> pts = WorldPositions();
    // Closing repeats the first point at the end, so three points give n = 4 and three segments.
    // Two points are left open, as closing them would only retrace the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    float total = 0;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = total += glm::length(pts[i] - pts[i - 1]);
    // When all points coincide there is no length to divide by below.
    if (total <= 0) return;

    // At each point the strip is widened across the direction of travel and across the line
    // of sight, so it shows its full width from wherever the camera looks.
    std::vector<Vector3> sides(n);
    for (size_t i = 0; i < n; ++i) {
        // In a loop the first and last entries are the same point, so the neighbours skip that
        // copy: with n = 4, entry 0 looks back to pts[2] and entry 3 looks on to pts[1]. Both ends
        // then get the same direction.
        Vector3 prev = i > 0 ? pts[i - 1] : (loop ? pts[n - 2] : pts[i]);
        Vector3 next = i + 1 < n ? pts[i + 1] : (loop ? pts[1] : pts[i]);
        Vector3 tangent = Normalized(next - prev);
        Vector3 toCamera = Normalized(view.position - pts[i]);
        Vector3 side = glm::cross(tangent, toCamera);
        // A line running straight at the camera leaves the cross product near zero, with no usable
        // direction, so the view's up axis stands in.
        if (glm::length(side) < 1e-5f) side = glm::cross(tangent, view.up);
        float t = along[i] / total;
        float width = startWidth + (endWidth - startWidth) * t;
        sides[i] = Normalized(side) * (width * 0.5f);
    }
    const Color c = FinalColor();
    uint32_t first = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i + 1 < n; ++i) {
        // For points 2 and then 4 units apart, along is 0, 2, 6: stretched u runs 0, 1/3, 1 and
        // tiled u runs 0, 2, 6.
        float u0 = textureMode == LineTextureMode::Stretch ? along[i] / total : along[i];
        float u1 = textureMode == LineTextureMode::Stretch ? along[i + 1] / total : along[i + 1];
        const Vector3 corners[4] = {pts[i] - sides[i], pts[i + 1] - sides[i + 1], pts[i + 1] + sides[i + 1],
                                    pts[i] + sides[i]};
        const Vector2 uvs[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        out.AddQuad(corners, uvs, c);
    }
    Vector3 center = bounds().center;
    AddTriangles(out, first, static_cast<uint32_t>(out.vertices.size()) - first, center, view, sharedMaterial()->texture());
}

FORGE_COMPONENT(LineRenderer);

}  // namespace forge
