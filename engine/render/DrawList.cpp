#include "engine/render/DrawList.h"

#include <algorithm>

namespace forge {

void ViewInfo::SetFrustum() {
    // Each plane is the last row of the clip matrix plus or minus one of the others: a point
    // is in view while -w <= x, y, z <= w.
    const Matrix4& m = viewProjection;
    auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 w = row(3);
    const Vector4 planes[6] = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    hasFrustum = true;
    for (int i = 0; i < 6; ++i) {
        float length = glm::length(Vector3(planes[i]));
        if (!(length > 0)) {
            hasFrustum = false;  // a degenerate projection: cull nothing rather than everything
            return;
        }
        frustum[i] = planes[i] / length;
    }
}

void DrawList::Clear() {
    opaque.clear();
    shadows.clear();
    transparent.clear();
    vertices.clear();
}

uint32_t DrawList::AddQuad(const Vector3 corners[4], const Vector2 uvs[4], const Color& color) {
    uint32_t first = static_cast<uint32_t>(vertices.size());
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({corners[i], uvs[i], color});
    return first;
}

void DrawList::SortTransparent() {
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

}  // namespace forge
