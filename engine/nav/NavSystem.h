#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavMeshBaker.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace forge {

class NavMeshAgent;

// What the last bake did, for the overlay, tests and benchmarks.
struct NavBakeReport {
    bool baked = false;      // a navmesh is loaded
    bool fromCache = false;  // it was the same level geometry as before: no Recast run
    double milliseconds = 0;
    size_t triangles = 0;    // input triangles
    int polygons = 0;
    std::string error;       // why there is no navmesh
};

// The world's navigation: the navmesh, baked from the NavMeshGeometry objects when they change
// (before the next frame's fixed steps, so a level made at the main menu has its navmesh when
// play begins), and the crowd that moves every NavMeshAgent in each fixed step.
//
// Bakes are cached by their input: making the same level again (the next main menu) loads the
// navmesh it baked before instead of running Recast. A level with nothing walkable is reported
// in one log line ("NavMesh: no walkable geometry ...") and its agents stay where they stand.
class NavSystem : public WorldSystem {
public:
    explicit NavSystem(World& world);
    ~NavSystem() override;

    NavBakeSettings settings;
    // Bakes entered in the cache before the oldest is dropped.
    size_t cacheCapacity = 8;

    // The geometry (or the settings) changed: bake again before the crowd next moves (nothing
    // happens if it comes out the same).
    void GeometryChanged() { dirty = true; }
    // Bakes now if anything changed since the last bake.
    void EnsureBaked();
    bool HasNavMesh() const { return navMesh != nullptr; }
    const NavBakeReport& LastBake() const { return report; }
    size_t RecastBakes() const { return recastBakes; }
    size_t CacheHits() const { return cacheHits; }
    // Forgets every bake: the next one runs Recast even for the geometry loaded now.
    void ClearCache() {
        cache.clear();
        cacheOrder.clear();
        loadedKey.reset();
    }

    // The nearest point of the navmesh within `maxDistance` of `point`.
    bool SamplePosition(const Vector3& point, float maxDistance, Vector3& out) const;
    // The navmesh's polygons as triangles (three points each), for drawing.
    std::vector<Vector3> DebugTriangles() const;
    // The navmesh's polygon outlines as line segments (two points each), for drawing.
    std::vector<Vector3> DebugEdges() const;
    // The developer overlay's switch: it draws the navmesh's outlines over the scene while
    // set. Only a flag, so switching it changes nothing a replay or the state hash sees.
    void SetShowNavMesh(bool show) { showNavMesh = show; }
    bool ShowNavMesh() const { return showNavMesh; }

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    size_t AgentCount() const { return agents.size(); }

    void EarlyUpdate() override;
    void FixedStep() override;
    uint64_t StateHash() const override;

    // For benchmarks that drive Detour directly on the same navmesh.
    dtNavMesh* DetourNavMesh() const { return navMesh.get(); }

private:
    struct NavMeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

    void Load(const std::shared_ptr<const NavMeshBlob>& blob);
    void RebuildCrowd(int capacity, float maxRadius);
    void AddToCrowd(NavMeshAgent& agent);
    void SyncBeforeStep(NavMeshAgent& agent);
    void ReadAfterStep(NavMeshAgent& agent, float dt);
    void RequestTarget(NavMeshAgent& agent);
    void Halt(NavMeshAgent& agent);
    float CornerDistance(const NavMeshAgent& agent) const;

    World& world;
    bool dirty = false;
    std::optional<uint64_t> loadedKey;  // the input of what is loaded now
    bool showNavMesh = false;
    NavBakeReport report;
    size_t recastBakes = 0, cacheHits = 0;
    std::unordered_map<uint64_t, std::shared_ptr<const NavMeshBlob>> cache;
    std::list<uint64_t> cacheOrder;  // oldest first
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = 0;
    float crowdMaxRadius = 0;
    std::vector<Ref<NavMeshAgent>> agents;  // registration order: the crowd's order
};

}  // namespace forge
