// Navigation on a 100 m × 100 m level with 200 obstacles:
//  - a crowd of 200 agents stepped through NavMeshAgent (a World's fixed step) against raw
//    dtCrowd::update on the same agents, navmesh and parameters;
//  - baking the level with Recast, against the next main menu making a level it baked before
//    (the navmesh comes from the cache).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>
#include <vector>

#include "Ratios.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Builds levels from seeded random numbers and times two pairs of benchmarks on them. In the crowd
// pair each side makes its own world from the same seed, bakes it, draws the same route and sends
// its agents back and forth, one through world.Step and the other through a Detour crowd it owns.
// The bake pair times EnsureBaked with the cache cleared and with two levels already in it. Setup
// happens before each timing loop, and main states the allowed ratios.
constexpr int kAgents = 200;
constexpr int kObstacles = 200;
// Used for the worlds and for the raw crowd alike, so one iteration covers the same simulated time
// on both sides.
constexpr float kStep = 0.02f;

// A small fixed generator, so both sides of a pair see the same numbers.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result runs from
        // 0 to just under 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Built from renderers, not colliders: the crowd pair should time navigation, not physics.
forge::GameObject& MakeLevel(forge::World& world, uint32_t seed) {
    forge::GameObject& level = world.CreateGameObject("Level");
    forge::GameObject& floor = world.CreateGameObject("Floor", &level.transform());
    // One unit high and centred at -0.5, the floor has its top at y = 0, where the obstacles, 2
    // high and centred at 1, stand.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.transform().SetLocalScale({100, 1, 100});
    floor.AddComponent<forge::MeshRenderer>(forge::MeshKind::Cube);
    floor.AddComponent<forge::NavMeshGeometry>();
    forge::GameObject& blocks = world.CreateGameObject("Obstacles", &level.transform());
    // The obstacles get no NavMeshGeometry of their own; this one on their parent marks them as
    // not walkable.
    blocks.AddComponent<forge::NavMeshGeometry>().walkable = false;
    Lcg rng{seed};
    for (int i = 0; i < kObstacles; ++i) {
        forge::GameObject& b = world.CreateGameObject("Obstacle", &blocks.transform());
        // Rows of 15: i = 199 gives gx = 4, gz = 13. With 6.4 between centres, shifts of up to 1
        // and widths of up to 2.5, neighbours keep a gap of at least 6.4 - 2 - 2.5 = 1.9.
        const int gx = i % 15, gz = i / 15;
        // Values inside braces are evaluated left to right, so x is drawn before z and a seed
        // gives the same layout each time.
        b.transform().SetPosition({-45 + gx * 6.4f + rng.Range(-1, 1), 1, -45 + gz * 6.4f + rng.Range(-1, 1)});
        b.transform().SetLocalScale({rng.Range(1, 2.5f), 2, rng.Range(1, 2.5f)});
        b.AddComponent<forge::MeshRenderer>(forge::MeshKind::Cube);
    }
    return level;
}

forge::WorldSettings OneStepPerFrame() {
    forge::WorldSettings s;
    // With frame time and fixed step equal, one world.Step() makes one fixed step.
    s.frameTime = kStep;
    s.fixedDeltaTime = kStep;
    return s;
}

struct Route {
    std::vector<forge::Vector3> starts, goals;
};

// Start and goal points on the navmesh for each agent.
Route MakeRoute(const forge::NavSystem& nav) {
    Route r;
    Lcg rng{7};
    auto onMesh = [&] {
        forge::Vector3 p;
        // Draws again until a point lands on the navmesh. Without a navmesh this would not end, so
        // callers run EnsureBaked first.
        while (!nav.SamplePosition({rng.Range(-48, 48), 0, rng.Range(-48, 48)}, 1.0f, p)) {
        }
        return p;
    };
    for (int i = 0; i < kAgents; ++i) {
        r.starts.push_back(onMesh());
        r.goals.push_back(onMesh());
    }
    return r;
}

void CrowdThroughAgents(benchmark::State& state) {
    forge::World world(OneStepPerFrame());
    MakeLevel(world, 1);
    forge::NavSystem& nav = world.GetSystem<forge::NavSystem>();
    nav.EnsureBaked();
    const Route route = MakeRoute(nav);
    std::vector<forge::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        forge::GameObject& g = world.CreateGameObject("Agent");
        g.transform().SetPosition(route.starts[i]);
        agents.push_back(&g.AddComponent<forge::NavMeshAgent>());
    }
    // 0 means heading for the goal, 1 for the start; the xor flips it on arrival.
    std::vector<int> leg(kAgents, 0);
    // One step before the check and the timing, so that the agents' first step is not measured.
    world.Step();
    for (forge::NavMeshAgent* a : agents)
        if (!a->isOnNavMesh()) state.SkipWithError("an agent is off the navmesh");
    for (auto _ : state) {
        for (int i = 0; i < kAgents; ++i) {
            // Back and forth between the agent's two points.
            if (agents[i]->remainingDistance() < 0.5f && !agents[i]->pathPending()) leg[i] ^= 1;
            agents[i]->SetDestination(leg[i] ? route.starts[i] : route.goals[i]);
        }
        world.Step();
    }
}

void RawCrowdUpdate(benchmark::State& state) {
    forge::World world(OneStepPerFrame());
    MakeLevel(world, 1);
    forge::NavSystem& nav = world.GetSystem<forge::NavSystem>();
    nav.EnsureBaked();
    const Route route = MakeRoute(nav);
    dtCrowd* crowd = dtAllocCrowd();
    // Room for 400 agents, twice what is added; the 1.0 is the largest agent radius the crowd must
    // handle, and 0.5 is used.
    crowd->init(kAgents * 2, 1.0f, nav.DetourNavMesh());
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    std::vector<int> ids;
    // addAgent reads three floats from the pointer, so x, y and z must lie next to each other in
    // Vector3.
    for (const forge::Vector3& s : route.starts) ids.push_back(crowd->addAgent(&s.x, &p));
    std::vector<int> leg(kAgents, 0);
    // A far-off point stands for "no target yet": the first pass cannot take it for an arrival and
    // always sends a request.
    std::vector<forge::Vector3> target(kAgents, forge::Vector3(1e9f));
    const float extents[3] = {8, 8, 8};
    for (auto _ : state) {
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
            const forge::Vector3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
            if (forge::Distance(at, target[i]) < 0.5f) leg[i] ^= 1;
            const forge::Vector3 want = leg[i] ? route.starts[i] : route.goals[i];
            // Requests a move only when the wanted point has changed. On arrival at the goal leg
            // turns 1, want becomes the start, and one new request goes out.
            if (forge::Distance(want, target[i]) > 1e-3f) {
                dtPolyRef ref = 0;
                float nearest[3];
                // requestMoveTarget needs a polygon as well as a point; this finds both, searching
                // up to 8 units each way along every axis.
                crowd->getNavMeshQuery()->findNearestPoly(&want.x, extents, crowd->getFilter(0), &ref, nearest);
                crowd->requestMoveTarget(ids[i], ref, nearest);
                target[i] = want;
            }
        }
        crowd->update(kStep, nullptr);
    }
    dtFreeCrowd(crowd);
}

void BakeLevel(benchmark::State& state) {
    forge::World world;
    MakeLevel(world, 1);
    forge::NavSystem& nav = world.GetSystem<forge::NavSystem>();
    for (auto _ : state) {
        // Both calls are needed in each pass: an emptied cache cannot supply the navmesh, and
        // reporting changed geometry gives EnsureBaked a reason to bake again.
        nav.ClearCache();
        nav.GeometryChanged();
        nav.EnsureBaked();
    }
    if (nav.LastBake().fromCache || !nav.HasNavMesh()) state.SkipWithError("the level was not baked");
    state.counters["polygons"] = nav.LastBake().polygons;
    state.counters["triangles"] = static_cast<double>(nav.LastBake().triangles);
}

// The next main menu: the level object is replaced by a level baked before.
void BakeFromCache(benchmark::State& state) {
    forge::World world;
    forge::GameObject& a = MakeLevel(world, 1);
    forge::GameObject& b = MakeLevel(world, 2);
    forge::NavSystem& nav = world.GetSystem<forge::NavSystem>();
    // Only one level is active at each bake, so the two calls before the loop leave one navmesh
    // for a and one for b.
    b.SetActive(false);
    nav.EnsureBaked();
    a.SetActive(false);
    b.SetActive(true);
    nav.EnsureBaked();
    // b is the active level at this point, so starting with a makes the first iteration a real
    // change too.
    bool showA = true;
    for (auto _ : state) {
        a.SetActive(showA);
        b.SetActive(!showA);
        showA = !showA;
        // Comes after both switches, so it sees exactly one active level.
        nav.EnsureBaked();
    }
    if (!nav.LastBake().fromCache) state.SkipWithError("the level did not come from the cache");
    state.counters["polygons"] = nav.LastBake().polygons;
}

BENCHMARK(CrowdThroughAgents)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawCrowdUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BakeLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BakeFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::AtMost("CrowdThroughAgents", "RawCrowdUpdate", 1.1, "200 agents through NavMeshAgent against raw dtCrowd::update");
    // At 0.1, a bake of 50 ms allows 5 ms for the change of level.
    benchratio::AtMost("BakeFromCache", "BakeLevel", 0.1, "next main menu from the cache against a Recast bake");
    return benchratio::Main(argc, argv);
}
