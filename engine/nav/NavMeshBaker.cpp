/*
 * Turns the marked objects of a world into a Detour navmesh tile in two stages. Gather flattens
 * colliders or render meshes into one world-space triangle list with a walkable flag per triangle.
 * Bake voxelises that list with Recast, filters and shrinks the floor, traces polygons and packs
 * them. Hash gives callers a key for the input, by which an earlier result can be reused. No state
 * is kept between calls, and a failed bake returns an empty blob with the reason in `error`.
 */
#include "engine/nav/NavMeshBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace forge {

namespace {

void AddMesh(NavGeometry& out, const Mesh& mesh, const Matrix4& toWorld, bool walkable) {
    // Testing `i + 2` skips an incomplete last triangle and copes with an empty index list.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vector3 a = Vector3(toWorld * Vector4(mesh.vertices[mesh.indices[i]].position, 1));
        Vector3 b = Vector3(toWorld * Vector4(mesh.vertices[mesh.indices[i + 1]].position, 1));
        Vector3 c = Vector3(toWorld * Vector4(mesh.vertices[mesh.indices[i + 2]].position, 1));
        out.AddTriangle(a, b, c, walkable);
    }
}

Matrix4 ColliderMatrix(const Transform& t, const Vector3& center, const Vector3& scale) {
    // Read from right to left: a vertex is scaled to the collider's size, moved to its center,
    // then taken to world space. The center is therefore not multiplied by the size.
    Matrix4 m = t.localToWorldMatrix();
    m = glm::translate(m, center);
    return glm::scale(m, scale);
}

// One object's own shapes: its solid colliders, else its mesh renderers.
void AddObject(NavGeometry& out, const GameObject& g, bool walkable) {
    // Set only by the three collider kinds handled below. An object with just triggers, disabled
    // colliders or another kind falls through to its mesh renderers.
    bool any = false;
    const Transform& t = g.transform();
    for (const auto& c : g.Components()) {
        const auto* collider = dynamic_cast<const Collider*>(c.get());
        if (!collider || !collider->enabled() || collider->isTrigger()) continue;
        if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
            AddMesh(out, Mesh::Primitive(MeshKind::Cube), ColliderMatrix(t, box->center(), box->size()), walkable);
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
            AddMesh(out, Mesh::Primitive(MeshKind::Sphere), ColliderMatrix(t, sphere->center(), Vector3(2 * sphere->radius())),
                    walkable);
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider)) {
            const float r = capsule->radius();
            // The height includes the round ends, so it can't be less than the diameter.
            const float h = std::max(capsule->height(), 2 * r);
            Matrix4 m = ColliderMatrix(t, capsule->center(), Vector3(1));
            // The turn comes after the move to the center, so the capsule pivots about its own
            // middle. Its length is scaled along Y first and then swung onto X or Z.
            if (capsule->direction() == CapsuleCollider::Axis::X)
                m = glm::rotate(m, glm::radians(90.0f), Vector3(0, 0, 1));
            else if (capsule->direction() == CapsuleCollider::Axis::Z)
                m = glm::rotate(m, glm::radians(90.0f), Vector3(1, 0, 0));
            // A radius of 0.5 and a height of 2 give a scale of (1, 1, 1); a height of 4 gives (1,
            // 2, 1).
            AddMesh(out, Mesh::Primitive(MeshKind::Capsule), glm::scale(m, Vector3(2 * r, h / 2, 2 * r)), walkable);
        } else {
            continue;
        }
        any = true;
    }
    if (any) return;
    for (const auto& c : g.Components())
        if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->enabled())
            AddMesh(out, Mesh::Primitive(r->mesh), t.localToWorldMatrix(), walkable);
}

void AddTree(NavGeometry& out, const GameObject& g, const NavMeshGeometry& marker) {
    AddObject(out, g, marker.walkable);
    if (!marker.includeChildren) return;
    // The same marker is passed down, so descendants inherit its walkable switch. A child with its
    // own marker ends the walk there, as Gather visits it separately and its triangles would
    // otherwise be added twice. An inactive child drops its whole subtree.
    for (size_t i = 0; i < g.ChildCount(); ++i) {
        const GameObject& child = g.Child(i);
        if (!child.ActiveInHierarchy()) continue;
        if (child.GetComponent<NavMeshGeometry>()) continue;  // it speaks for its own tree
        AddTree(out, child, marker);
    }
}

// An object on its way out with a destroyed ancestor is already gone as far as the level is
// concerned: the level it belongs to is being replaced this frame.
bool Leaving(const GameObject& g) {
    // The walk starts at the object itself and goes up to the root, because the queued mark may
    // sit only on the top of the tree being destroyed.
    for (const GameObject* p = &g; p; p = p->Parent())
        if (p->IsDestroyQueued()) return true;
    return false;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    // The running hash is shifted into each step, so the order of the values matters as well as
    // the values.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t Bits(float f) {
    uint32_t u;
    // Hashing works on the bit pattern: 0.0f and -0.0f compare equal but give different keys.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Recast's working data, freed whatever way the bake ends.
struct RecastWork {
    // Declared in the order Bake fills them, each stage built from earlier ones: solid voxel
    // spans, the open space above them, region outlines, polygons, then height detail for those
    // polygons.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Detour's default filter accepts a polygon only if it has a flag set, so one left at 0 is neither
// found nor walked.
constexpr unsigned short kWalkFlag = 1;

}  // namespace

bool NavGeometry::HasWalkable() const {
    return std::any_of(walkable.begin(), walkable.end(), [](uint8_t w) { return w != 0; });
}

void NavGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool isWalkable) {
    // Vertices are not shared between triangles. With one triangle stored there are 9 floats, so
    // the next base is 9 / 3 = 3 and its indices are 3, 4 and 5.
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vector3& p : {a, b, c}) {
        vertices.push_back(p.x);
        vertices.push_back(p.y);
        vertices.push_back(p.z);
    }
    triangles.push_back(base);
    triangles.push_back(base + 1);
    triangles.push_back(base + 2);
    walkable.push_back(isWalkable ? 1 : 0);
}

uint64_t NavGeometry::Hash(const NavBakeSettings& s) const {
    uint64_t h = 1469598103934665603ull;
    // The settings are part of the key, so the same level baked for a wider agent counts as
    // different input.
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.maxClimb, s.maxSlope}) h = Mix(h, Bits(f));
    h = Mix(h, vertices.size());
    for (float f : vertices) h = Mix(h, Bits(f));
    for (int i : triangles) h = Mix(h, static_cast<uint64_t>(i));
    for (uint8_t w : walkable) h = Mix(h, w);
    return h;
}

NavGeometry NavMeshBaker::Gather(const World& world) {
    NavGeometry out;
    // The order of objects reaches Hash through the vertex list, so it must be repeatable for a
    // remade level to get the same key.
    for (const auto& o : world.Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        const NavMeshGeometry* marker = o->GetComponent<NavMeshGeometry>();
        if (!marker || !marker->enabled() || Leaving(*o)) continue;
        AddTree(out, *o, *marker);
    }
    return out;
}

NavMeshBlob NavMeshBaker::Bake(const NavGeometry& geometry, const NavBakeSettings& s, std::string& error) {
    NavMeshBlob blob;
    if (!geometry.HasWalkable()) {
        error = "no walkable geometry (mark floors with a NavMeshGeometry that is walkable)";
        return blob;
    }
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these in whole voxels. Clearance and radius round up and climb rounds down, so
    // rounding never favours a tighter gap or a higher step. The defaults give 2.0 / 0.2 = 10
    // cells of height, 0.4 / 0.2 = 2 of climb and 0.4 / 0.25 = 1.6, rounded up to 2, of radius,
    // which keeps agents 0.5 m from walls.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Counted in cells: 12 m at the default cell size is 48.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells, so they shrink with the cell size. At 0.25 m, isolated regions
    // under 64 cells (4 square metres) are dropped, and those under 400 (25 square metres) are
    // merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    const int vertexCount = static_cast<int>(geometry.vertices.size() / 3);
    const int triangleCount = static_cast<int>(geometry.TriangleCount());
    rcCalcBounds(geometry.vertices.data(), vertexCount, cfg.bmin, cfg.bmax);
    // Room above the highest floor, so an agent standing on it has its clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off Recast's own logging and timers, so `error` is the only report of a failure.
    rcContext ctx(false);
    RecastWork w;
    if (!rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "the level is too large to voxelise";
        return blob;
    }
    // Walkable input gets Recast's slope test; blocked input stays solid but is never floor.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), vertexCount,
                            geometry.triangles.data(), triangleCount, areas.data());
    // This has to follow the slope test, which would mark the flat top of a blocked crate as
    // walkable again.
    for (int i = 0; i < triangleCount; ++i)
        if (!geometry.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), vertexCount, geometry.triangles.data(), areas.data(),
                              triangleCount, *w.solid, cfg.walkableClimb)) {
        error = "the level's triangles could not be voxelised";
        return blob;
    }
    // The first filter lets low steps within the climb count as floor; the next two only take
    // floor away, at ledges and under low ceilings, so they run after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    // Each call reads what the one before it produced, and the first failure skips the rest.
    // Erosion comes before the regions so that the polygons already keep the agent's radius from
    // walls, and the regions need the distance field.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact) || !rcBuildDistanceField(&ctx, *w.compact) ||
        !rcBuildRegions(&ctx, *w.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours) ||
        !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.polys) ||
        !rcBuildPolyMeshDetail(&ctx, *w.polys, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.detail)) {
        error = "the navmesh could not be built from the level's geometry";
        return blob;
    }
    // Recast treats an empty result as success. Without this test Detour would refuse it below and
    // the error would wrongly blame the size.
    if (w.polys->npolys == 0) {
        error = "no walkable area is left once agents keep clear of the walls (floors too small or too steep)";
        return blob;
    }
    for (int i = 0; i < w.polys->npolys; ++i) w.polys->flags[i] = w.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    // These are pointers into `w`, not copies, so the Recast meshes must outlive the
    // dtCreateNavMeshData call.
    params.verts = w.polys->verts;
    params.vertCount = w.polys->nverts;
    params.polys = w.polys->polys;
    params.polyAreas = w.polys->areas;
    params.polyFlags = w.polys->flags;
    params.polyCount = w.polys->npolys;
    params.nvp = w.polys->nvp;
    params.detailMeshes = w.detail->meshes;
    params.detailVerts = w.detail->verts;
    params.detailVertsCount = w.detail->nverts;
    params.detailTris = w.detail->tris;
    params.detailTriCount = w.detail->ntris;
    // Detour takes these in metres, unlike the voxel counts in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, w.polys->bmin);
    rcVcopy(params.bmax, w.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the navmesh is too large for one tile";
        return blob;
    }
    // The buffer comes from Detour's allocator, so it is copied into the blob and released with
    // dtFree.
    blob.data.assign(data, data + size);
    blob.polygonCount = w.polys->npolys;
    dtFree(data);
    return blob;
}

}  // namespace forge
