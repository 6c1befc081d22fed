/*
 * Keeps a Detour navmesh, query and crowd for one world and moves the registered agents through
 * them. When the geometry is dirty, EnsureBaked gathers and hashes it, then takes a blob from the
 * cache or bakes one, and Load rebuilds what depends on the mesh. A fixed step passes the agents'
 * wishes to the crowd, updates it once, then writes the results back to their transforms, in that
 * order. An agent's crowdIndex ties the two sides together: -1 means it has no slot, and
 * rebuilding the crowd hands out new ones.
 */
#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace forge {

namespace {

constexpr int kQueryNodes = 2048;
constexpr int kMinCrowd = 64;
// Half-sizes of the search box: a destination up to 8 m off the mesh along each axis is still
// snapped onto it.
constexpr float kTargetExtents[3] = {8.0f, 8.0f, 8.0f};

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    // The lower limits keep zero or negative values set on the agent out of the crowd.
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and walls,
    // and up to 15 m ahead for shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    // RequestTarget snaps destinations with the crowd's filter 0. The two indices must match, so
    // that target and path agree on which polygons can be walked.
    p.queryFilterType = 0;
    return p;
}

}  // namespace

// Detour objects come from its own allocator, so a plain delete would not match.
void NavSystem::NavMeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavSystem::NavSystem(World& w) : world(w) {}

NavSystem::~NavSystem() = default;

void NavSystem::EnsureBaked() {
    if (!dirty) return;
    // Cleared before the work, so a failed bake is not tried again every frame but waits for the
    // next change.
    dirty = false;
    const auto start = std::chrono::steady_clock::now();
    NavGeometry geometry = NavMeshBaker::Gather(world);
    const uint64_t key = geometry.Hash(settings);
    // The same geometry as what is loaded (a level's leftovers leaving after its replacement
    // came in): keep the navmesh and the crowd as they are.
    if (loadedKey && *loadedKey == key) return;
    // Stored even if the bake below fails, so that the same unusable geometry is not baked and
    // logged again.
    loadedKey = key;
    std::shared_ptr<const NavMeshBlob> blob;
    report = {};
    report.triangles = geometry.TriangleCount();
    if (auto it = cache.find(key); it != cache.end()) {
        blob = it->second;
        report.fromCache = true;
        ++cacheHits;
        // The list runs from least to most recently used, and a hit moves its key to the back.
        // With A, B cached, a hit on A gives B, A, and with room for two the next bake evicts B.
        cacheOrder.remove(key);
        cacheOrder.push_back(key);
    } else if (geometry.TriangleCount() == 0 && agents.empty()) {
        // Nothing to walk on and nobody to walk: a scene without navigation, not a mistake.
    } else {
        std::string error;
        auto baked = std::make_shared<NavMeshBlob>(NavMeshBaker::Bake(geometry, settings, error));
        ++recastBakes;
        if (baked->data.empty()) {
            report.error = error;
            Log("NavMesh: " + error + "; agents stay where they stand");
        } else {
            blob = baked;
            cache[key] = baked;
            cacheOrder.push_back(key);
            // At least one entry stays whatever the capacity, and the new key is at the back, so a
            // bake never evicts itself.
            while (cacheOrder.size() > std::max<size_t>(cacheCapacity, 1)) {
                cache.erase(cacheOrder.front());
                cacheOrder.pop_front();
            }
        }
    }
    // After a failure, or in a scene without navigation, the blob is null. Load then drops the old
    // navmesh too, so agents don't walk on a level that has gone.
    Load(blob);
    report.baked = navMesh != nullptr;
    report.polygons = blob ? blob->polygonCount : 0;
    report.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void NavSystem::Load(const std::shared_ptr<const NavMeshBlob>& blob) {
    // The crowd and the query hold pointers to the navmesh, so they are released first.
    crowd.reset();
    query.reset();
    navMesh.reset();
    // The old indices referred to slots of the crowd just freed.
    for (const Ref<NavMeshAgent>& r : agents)
        if (NavMeshAgent* a = r.Get()) a->crowdIndex = -1;
    if (!blob) return;
    // Detour takes ownership of the tile data it loads; the cache keeps its own copy.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob->data.size()), DT_ALLOC_PERM));
    std::memcpy(data, blob->data.data(), blob->data.size());
    navMesh.reset(dtAllocNavMesh());
    if (dtStatusFailed(navMesh->init(data, static_cast<int>(blob->data.size()), DT_TILE_FREE_DATA))) {
        // Ownership passes only if init succeeds, so the copy is still ours to free.
        dtFree(data);
        navMesh.reset();
        report.error = "the baked navmesh could not be loaded";
        Log("NavMesh: " + report.error);
        return;
    }
    query.reset(dtAllocNavMeshQuery());
    query->init(navMesh.get(), kQueryNodes);
    float maxRadius = 1.0f;
    for (const Ref<NavMeshAgent>& r : agents)
        if (NavMeshAgent* a = r.Get()) maxRadius = std::max(maxRadius, a->radius);
    // Twice the present number leaves room for newcomers: 10 agents get the minimum of 64 slots,
    // 40 get 80.
    RebuildCrowd(std::max(kMinCrowd, static_cast<int>(agents.size()) * 2), maxRadius);
}

void NavSystem::RebuildCrowd(int capacity, float maxRadius) {
    crowd.reset(dtAllocCrowd());
    crowdCapacity = capacity;
    crowdMaxRadius = maxRadius;
    // Capacity and largest radius are fixed at init, so exceeding either means making a new crowd.
    crowd->init(capacity, maxRadius, navMesh.get());
    for (const Ref<NavMeshAgent>& r : agents) {
        if (NavMeshAgent* a = r.Get()) {
            a->crowdIndex = -1;
            AddToCrowd(*a);
        }
    }
}

void NavSystem::AddToCrowd(NavMeshAgent& a) {
    if (!crowd) return;
    const Vector3 p = a.transform().position();
    dtCrowdAgentParams params = ParamsOf(a);
    a.crowdIndex = crowd->addAgent(&p.x, &params);
    // SyncBeforeStep compares against these and updates the crowd only when one has changed.
    a.sentSpeed = a.speed;
    a.sentAcceleration = a.acceleration;
    a.sentRadius = a.radius;
    a.sentHeight = a.height;
    a.written = p;
    a.halted = false;
    a.arrived = false;
    // addAgent returns a negative index when the crowd is full; the agent then stays registered
    // without a slot.
    if (a.crowdIndex < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
    a.onMesh = ag->state != DT_CROWDAGENT_STATE_INVALID;
    if (!a.onMesh && !a.warnedOffMesh) {
        a.warnedOffMesh = true;
        Log("NavMeshAgent " + a.gameObject().name + ": not on the navmesh");
    }
    // A fresh slot knows no destination, so the one the agent holds is queued to be sent again.
    if (a.wantsTarget) a.targetPending = true;
}

void NavSystem::Register(NavMeshAgent& agent) {
    agents.emplace_back(agent);
    // An agent in a world that never baked: bake (and say so if there is nothing to walk on)
    // rather than leave it standing without a word.
    if (!loadedKey) dirty = true;
    // The agent is already in the list, so the next Load that builds a crowd will add it.
    if (!crowd) return;
    // The newcomer has no slot yet and is not counted: with 64 live agents in 64 slots, the crowd
    // is rebuilt with 128. The rebuild adds every listed agent, this one included, hence the else
    // below.
    const int live = static_cast<int>(std::count_if(agents.begin(), agents.end(), [](const Ref<NavMeshAgent>& r) {
        return r.Get() && r->crowdIndex >= 0;
    }));
    if (live >= crowdCapacity || agent.radius > crowdMaxRadius)
        RebuildCrowd(std::max(crowdCapacity * 2, kMinCrowd), std::max(crowdMaxRadius, agent.radius));
    else
        AddToCrowd(agent);
}

void NavSystem::Unregister(NavMeshAgent& agent) {
    if (crowd && agent.crowdIndex >= 0) crowd->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
    agent.currentVelocity = {0, 0, 0};
    // References whose agent no longer exists are cleared out in the same pass.
    std::erase_if(agents, [&](const Ref<NavMeshAgent>& r) { return r.Get() == &agent || r.IsNull(); });
}

bool NavSystem::SamplePosition(const Vector3& point, float maxDistance, Vector3& out) const {
    if (!query) return false;
    dtQueryFilter filter;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero ref when no polygon lies in the box, so both are tested.
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, &filter, &ref, nearest)) || !ref) return false;
    out = FromDt(nearest);
    // The search uses a box, whose corners lie farther off than maxDistance: for 4 m, about 6.9 m.
    // This test narrows it to a sphere.
    return Distance(out, point) <= maxDistance;
}

void NavSystem::RequestTarget(NavMeshAgent& a) {
    // Cleared even when the agent is off the mesh and nothing is sent; AddToCrowd sets it again
    // once the agent is placed anew.
    a.targetPending = false;
    if (!crowd || a.crowdIndex < 0 || !a.onMesh) return;
    dtPolyRef ref = 0;
    float nearest[3];
    const dtQueryFilter* filter = crowd->getFilter(0);
    if (dtStatusFailed(query->findNearestPoly(&a.target.x, kTargetExtents, filter, &ref, nearest)) || !ref) {
        // The destination is kept. An agent that is halted but not arrived makes SyncBeforeStep
        // repeat this search in the next step.
        Halt(a);
        return;
    }
    crowd->requestMoveTarget(a.crowdIndex, ref, nearest);
    a.halted = false;
}

void NavSystem::Halt(NavMeshAgent& a) {
    if (!crowd || a.crowdIndex < 0) return;
    crowd->resetMoveTarget(a.crowdIndex);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
    // With only its target cleared, the agent would coast on while it braked. Zeroing the actual,
    // desired and adjusted velocities stops it at once.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    a.currentVelocity = {0, 0, 0};
    a.halted = true;
}

float NavSystem::CornerDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
    // Without a valid path the distance is straight and ignores height, so a target held above the
    // floor adds nothing.
    if (a.halted || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        Vector3 d = a.target - FromDt(ag->npos);
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    float d = 0;
    Vector3 from = FromDt(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vector3 c = FromDt(&ag->cornerVerts[i * 3]);
        d += Distance(from, c);
        from = c;
    }
    // The crowd keeps only the next few corners. If the last is not the path's end, the rest is
    // taken as a straight line: corners 3 m and 4 m apart with 10 m left give 17. A winding path
    // therefore reads short until its end is among the corners.
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Distance(from, FromDt(ag->targetPos));
    return d;
}

void NavSystem::SyncBeforeStep(NavMeshAgent& a) {
    if (a.crowdIndex < 0) return;
    // Moved by someone else since the crowd last placed it (Warp, a parent, a tween): start
    // again from there.
    const Vector3 now = a.transform().position();
    if (Distance(now, a.written) > 1e-3f) {
        // Taking a new slot also queues the destination again, so the request goes out further
        // down in this same step.
        crowd->removeAgent(a.crowdIndex);
        AddToCrowd(a);
        if (a.crowdIndex < 0) return;
    }
    if (a.speed != a.sentSpeed || a.acceleration != a.sentAcceleration || a.radius != a.sentRadius ||
        a.height != a.sentHeight) {
        dtCrowdAgentParams params = ParamsOf(a);
        crowd->updateAgentParameters(a.crowdIndex, &params);
        a.sentSpeed = a.speed;
        a.sentAcceleration = a.acceleration;
        a.sentRadius = a.radius;
        a.sentHeight = a.height;
    }
    // Returning here leaves a pending target queued, so a destination set while stopped is sent on
    // release.
    if (a.isStopped) {
        if (!a.halted) Halt(a);
        return;
    }
    if (!a.wantsTarget) {
        if (!a.halted) Halt(a);
        return;
    }
    // Covers a new destination, a release from isStopped and an agent no longer within reach. One
    // that has arrived is halted as well, but is left alone.
    if (a.targetPending || (a.halted && !a.arrived)) {
        a.arrived = false;
        RequestTarget(a);
    }
}

void NavSystem::ReadAfterStep(NavMeshAgent& a, float dt) {
    if (a.crowdIndex < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
    const Vector3 p = FromDt(ag->npos);
    a.currentVelocity = a.halted ? Vector3(0, 0, 0) : FromDt(ag->vel);
    Transform& t = a.transform();
    if (a.updateRotation) {
        const Vector3 flat{a.currentVelocity.x, 0, a.currentVelocity.z};
        // Below about 0.01 m/s the direction is mostly noise, so the agent keeps its facing.
        // Otherwise it turns by at most angularSpeed * dt: 120 degrees per second over 0.02 s is
        // 2.4 degrees.
        if (glm::dot(flat, flat) > 1e-4f)
            t.SetPositionAndRotation(p, RotateTowards(t.rotation(), LookRotation(flat), a.angularSpeed * dt));
        else
            t.SetPosition(p);
    } else {
        t.SetPosition(p);
    }
    // Read back from the transform instead of using `p`, so that rounding under a parent is not
    // taken for an outside move.
    a.written = t.position();
    if (!a.wantsTarget) {
        a.remaining = 0;
        return;
    }
    a.remaining = CornerDistance(a);
    // Within reach: stop there. Out of reach again (a new stopping distance): walk on.
    const float reach = std::max(a.stoppingDistance, 0.01f);
    if (a.remaining <= reach && !a.isStopped) {
        if (!a.halted) Halt(a);
        a.arrived = true;
    } else if (a.arrived && a.remaining > reach) {
        // Still halted but no longer arrived, so SyncBeforeStep asks for the path again. This
        // happens when an agent standing 1.5 m away has its stopping distance cut from 2 to 0.5.
        a.arrived = false;
    }
}

void NavSystem::EarlyUpdate() { EnsureBaked(); }

void NavSystem::FixedStep() {
    // Returns at once unless the geometry has changed since EarlyUpdate.
    EnsureBaked();
    if (!crowd) return;
    const float dt = world.time().fixedDeltaTime;
    // All agents are synced before the single update, so that avoidance works from everyone's
    // current place and target.
    for (const Ref<NavMeshAgent>& r : agents)
        if (NavMeshAgent* a = r.Get()) SyncBeforeStep(*a);
    crowd->update(dt, nullptr);
    for (const Ref<NavMeshAgent>& r : agents)
        if (NavMeshAgent* a = r.Get()) ReadAfterStep(*a, dt);
}

uint64_t NavSystem::StateHash() const {
    uint64_t h = 0;
    if (!crowd) return h;
    // Agents are mixed in list order and by exact bits, so the same crowd registered in another
    // order hashes differently. Without a crowd the result is 0.
    for (const Ref<NavMeshAgent>& r : agents) {
        const NavMeshAgent* a = r.Get();
        if (!a || a->crowdIndex < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex);
        for (int i = 0; i < 3; ++i) h = Mix(Mix(h, Bits(ag->npos[i])), Bits(ag->vel[i]));
        h = Mix(h, ag->targetState);
    }
    return h;
}

namespace {
// Calls `visit(tile, polyIndex)` for every ground polygon of the mesh (links between polygons
// are left out), the walk both debug views share.
template <class Visit>
void ForEachGroundPoly(const dtNavMesh& mesh, Visit visit) {
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // Unused tile slots have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i)
            if (tile->polys[i].getType() != DT_POLYTYPE_OFFMESH_CONNECTION) visit(*tile, i);
    }
}
}  // namespace

std::vector<Vector3> NavSystem::DebugTriangles() const {
    std::vector<Vector3> out;
    if (!navMesh) return out;
    ForEachGroundPoly(*navMesh, [&](const dtMeshTile& tile, int i) {
        const dtPoly& poly = tile.polys[i];
        const dtPolyDetail& pd = tile.detailMeshes[i];
        for (int j = 0; j < pd.triCount; ++j) {
            // Each detail triangle takes four bytes: three vertex indices and one of edge flags.
            const unsigned char* tri = &tile.detailTris[(pd.triBase + j) * 4];
            for (int k = 0; k < 3; ++k) {
                // Indices below vertCount name the polygon's own corners, and higher ones its
                // extra detail vertices. With 5 corners, index 6 is detail vertex vertBase + 1.
                const float* v = tri[k] < poly.vertCount
                                     ? &tile.verts[poly.verts[tri[k]] * 3]
                                     : &tile.detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                out.push_back(FromDt(v));
            }
        }
    });
    return out;
}

std::vector<Vector3> NavSystem::DebugEdges() const {
    std::vector<Vector3> out;
    if (!navMesh) return out;
    ForEachGroundPoly(*navMesh, [&](const dtMeshTile& tile, int i) {
        const dtPoly& poly = tile.polys[i];
        for (int j = 0; j < poly.vertCount; ++j) {
            out.push_back(FromDt(&tile.verts[poly.verts[j] * 3]));
            // The modulo closes the outline: in a polygon of 5, corner 4 joins back to 0. An edge
            // shared by two polygons is listed once for each.
            out.push_back(FromDt(&tile.verts[poly.verts[(j + 1) % poly.vertCount] * 3]));
        }
    });
    return out;
}

}  // namespace forge
