#include "engine/render/DrawList.h"

#include <algorithm>

namespace forge {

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
