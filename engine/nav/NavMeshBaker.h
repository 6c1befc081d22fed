#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavBakeSettings.h"

namespace forge {

class World;

// The triangles a bake sees, in world space, each walkable or blocked.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<uint8_t> walkable;  // one per triangle

    size_t TriangleCount() const { return walkable.size(); }
    bool HasWalkable() const;
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool isWalkable);
    // A fingerprint of the input and the settings: equal for the same level made again.
    uint64_t Hash(const NavBakeSettings& settings) const;
};

// A baked navmesh in Detour's tile format, ready to load (or to keep in a cache).
struct NavMeshBlob {
    std::vector<uint8_t> data;
    int polygonCount = 0;
};

class NavMeshBaker {
public:
    // Gathers the geometry of every enabled NavMeshGeometry of the world, in creation order.
    static NavGeometry Gather(const World& world);
    // Runs Recast and packs the result. Empty, with `error` saying why, when nothing can be
    // walked on.
    static NavMeshBlob Bake(const NavGeometry& geometry, const NavBakeSettings& settings, std::string& error);
};

}  // namespace forge
