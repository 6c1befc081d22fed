#include "engine/render/DrawBatcher.h"

#include <algorithm>
#include <tuple>

#include "engine/render/Mesh.h"

namespace forge {

namespace {

auto MeshState(const DrawItem& i) {
    return std::make_tuple(i.customMesh ? i.customMeshId + 1 : 0, static_cast<int>(i.mesh), i.lit, i.texture,
                           i.textureOffset.x, i.textureOffset.y, i.textureScale.x, i.textureScale.y);
}

bool SameMesh(const DrawBatch& b, const DrawItem& i) {
    if (b.customMesh || i.customMesh)
        return b.customMesh == i.customMesh && b.customMeshId == i.customMeshId &&
               b.customMeshRevision == i.customMeshRevision;
    return b.mesh == i.mesh;
}

bool SameTextureState(const DrawBatch& b, const DrawItem& i) {
    return b.texture == i.texture && b.textureOffset == i.textureOffset && b.textureScale == i.textureScale;
}

}  // namespace

glm::mat3 NormalMatrix(const Matrix4& model) {
    // A model made of rotations and scales along its own axes has mutually perpendicular
    // columns c = R·s, and then the inverse transpose is R/s: each column divided by its
    // squared length. That is every bone, part and prop of a rig under uniformly scaled
    // parents; only a sheared model (a rotated child of a parent scaled unevenly) needs the
    // general inverse.
    glm::mat3 m(model);
    const float l0 = glm::dot(m[0], m[0]), l1 = glm::dot(m[1], m[1]), l2 = glm::dot(m[2], m[2]);
    const float d01 = glm::dot(m[0], m[1]), d02 = glm::dot(m[0], m[2]), d12 = glm::dot(m[1], m[2]);
    constexpr float kSkew = 1e-10f;  // squared cosine between two columns taken as perpendicular
    const bool perpendicular = d01 * d01 <= kSkew * l0 * l1 && d02 * d02 <= kSkew * l0 * l2 &&
                               d12 * d12 <= kSkew * l1 * l2;
    if (perpendicular && l0 > 0 && l1 > 0 && l2 > 0) {
        m[0] /= l0;
        m[1] /= l1;
        m[2] /= l2;
        return m;
    }
    return glm::transpose(glm::inverse(m));
}

void DrawBatcher::AddMesh(DrawBatch::Pass pass, const DrawItem& item) {
    if (batches.empty() || batches.back().pass != pass || batches.back().kind != DrawItem::Kind::Mesh ||
        !SameMesh(batches.back(), item) || batches.back().lit != item.lit || !SameTextureState(batches.back(), item)) {
        DrawBatch b;
        b.pass = pass;
        b.kind = DrawItem::Kind::Mesh;
        b.mesh = item.mesh;
        b.customMesh = item.customMesh;
        b.customMeshId = item.customMeshId;
        b.customMeshRevision = item.customMeshRevision;
        b.lit = item.lit;
        b.texture = item.texture;
        b.textureOffset = item.textureOffset;
        b.textureScale = item.textureScale;
        b.first = static_cast<uint32_t>(instances.size());
        batches.push_back(b);
    }
    instances.push_back(MeshInstance{item.model, NormalMatrix(item.model), item.color});
    ++batches.back().count;
}

void DrawBatcher::AddTriangles(DrawBatch::Pass pass, const DrawItem& item) {
    if (item.vertexCount == 0) return;
    if (!batches.empty()) {
        DrawBatch& last = batches.back();
        if (last.pass == pass && last.kind == DrawItem::Kind::Triangles && SameTextureState(last, item) &&
            last.first + last.count == item.firstVertex) {
            last.count += item.vertexCount;
            return;
        }
    }
    DrawBatch b;
    b.pass = pass;
    b.kind = DrawItem::Kind::Triangles;
    b.lit = false;
    b.texture = item.texture;
    b.textureOffset = item.textureOffset;
    b.textureScale = item.textureScale;
    b.first = item.firstVertex;
    b.count = item.vertexCount;
    batches.push_back(b);
}

void DrawBatcher::OrderOpaque(const DrawList& list) {
    const std::vector<DrawItem>& items = list.opaque;
    const uint32_t n = static_cast<uint32_t>(items.size());
    order.resize(n);
    // A frame's thousands of meshes come in a few states (a squad's body, hat and weapon, the
    // level's props). Each item is given the index of its state among them, the states are put
    // in order, and one counting pass lays the items out state by state, each state's items in
    // list order: what a stable sort by state gives, without comparing the items with each
    // other. A frame of many states sorts them as before.
    constexpr size_t kMostStates = 64;
    stateFirst.clear();
    stateOf.resize(n);
    uint32_t last = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const auto state = MeshState(items[i]);
        uint32_t s = last;
        if (stateFirst.empty() || MeshState(items[stateFirst[s]]) != state) {
            s = 0;
            while (s < stateFirst.size() && MeshState(items[stateFirst[s]]) != state) ++s;
            if (s == stateFirst.size()) {
                if (stateFirst.size() == kMostStates) {
                    for (uint32_t k = 0; k < n; ++k) order[k] = k;
                    std::stable_sort(order.begin(), order.end(), [&items](uint32_t a, uint32_t b) {
                        return MeshState(items[a]) < MeshState(items[b]);
                    });
                    return;
                }
                stateFirst.push_back(i);
            }
        }
        stateOf[i] = s;
        last = s;
    }
    // States by rank, then where each state's run starts.
    stateRank.resize(stateFirst.size());
    for (uint32_t s = 0; s < stateRank.size(); ++s) stateRank[s] = s;
    std::sort(stateRank.begin(), stateRank.end(), [&](uint32_t a, uint32_t b) {
        return MeshState(items[stateFirst[a]]) < MeshState(items[stateFirst[b]]);
    });
    stateStart.assign(stateFirst.size(), 0);
    std::vector<uint32_t>& count = stateStart;
    for (uint32_t i = 0; i < n; ++i) ++count[stateOf[i]];
    uint32_t at = 0;
    for (uint32_t s : stateRank) {
        const uint32_t c = count[s];
        count[s] = at;
        at += c;
    }
    for (uint32_t i = 0; i < n; ++i) order[stateStart[stateOf[i]]++] = i;
}

void DrawBatcher::Build(const DrawList& list) {
    batches.clear();
    instances.clear();
    OrderOpaque(list);
    for (uint32_t i : order) AddMesh(DrawBatch::Pass::Opaque, list.opaque[i]);
    for (const DrawItem& item : list.shadows) AddTriangles(DrawBatch::Pass::Shadows, item);
    for (const DrawItem& item : list.transparent) {
        if (item.kind == DrawItem::Kind::Mesh)
            AddMesh(DrawBatch::Pass::Transparent, item);
        else
            AddTriangles(DrawBatch::Pass::Transparent, item);
    }

    stats = DrawStats{};
    stats.drawCalls = static_cast<uint32_t>(batches.size()) + 1;  // and the sky
    stats.triangles = 1;
    for (const DrawBatch& b : batches) {
        if (b.kind == DrawItem::Kind::Mesh) {
            ++stats.batches;
            stats.meshes += b.count;
            const Mesh& mesh = b.customMesh ? *b.customMesh : Mesh::Primitive(b.mesh);
            stats.triangles += static_cast<uint64_t>(b.count) * mesh.TriangleCount();
        } else {
            stats.triangles += b.count / 3;
        }
    }
}

}  // namespace forge
