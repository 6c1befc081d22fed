/*
 * Steps small worlds through real frames and checks that agents walk, stop, keep apart and repeat
 * a run exactly, and that the navmesh is baked, cached, reported and drawn as it should be. A test
 * builds its scene and sets destinations first, then steps the world; stepping is what bakes the
 * navmesh and moves the agents, so nothing is asked of them before it. Results are read from the
 * agents' transforms and velocities, from the NavSystem's counters and from the world's log.
 * Worlds are local to a test or a run, which keeps bakes and cache hits countable from zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavMeshView.h"
#include "engine/render/DrawList.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

#include <functional>

using namespace forge;

namespace {

// A 40 × 40 floor under one root, with walls given as (centre, size) boxes.
GameObject& MakeLevel(World& world, const std::vector<std::pair<Vector3, Vector3>>& walls, bool withFloor = true) {
    // One root for the whole level, so that destroying it takes the floor and walls along; the
    // cache test relies on this to swap levels.
    GameObject& level = world.CreateGameObject("Level");
    if (withFloor) {
        GameObject& floor = world.CreateGameObject("Floor", &level.transform());
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height used for
        // starts and goals.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        floor.AddComponent<NavMeshGeometry>();
    }
    GameObject& blocks = world.CreateGameObject("Walls", &level.transform());
    // The marker sits on the parent only. It covers the colliders of the wall objects below it,
    // which carry no marker of their own.
    blocks.AddComponent<NavMeshGeometry>().walkable = false;
    for (const auto& [center, size] : walls) {
        GameObject& w = world.CreateGameObject("Wall", &blocks.transform());
        w.transform().SetPosition(center);
        w.AddComponent<BoxCollider>().SetSize(size);
    }
    return level;
}

// The world owns the object, so the reference is good only while the world and that object live.
// Speed and stopping distance keep their defaults unless the caller changes them.
NavMeshAgent& MakeAgent(World& world, const char* name, const Vector3& at) {
    GameObject& g = world.CreateGameObject(name);
    g.transform().SetPosition(at);
    return g.AddComponent<NavMeshAgent>();
}

// Drops the height, since an agent on the navmesh may stand slightly off the floor and that must
// not count as distance from the goal.
Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// The parameter is the agent's stopping distance.
class AroundAWall : public ::testing::TestWithParam<float> {};

TEST_P(AroundAWall, TheAgentWalksRoundItAndStopsWithinItsStoppingDistance) {
    World world;
    MakeLevel(world, {{{0, 1, 0}, {1, 2, 20}}});  // a wall across the way, z from -10 to 10
    NavMeshAgent& agent = MakeAgent(world, "Walker", {-8, 0, 0});
    agent.speed = 4;
    agent.stoppingDistance = GetParam();
    const Vector3 goal{8, 0, 0};
    float widest = 0;
    Vector3 last{};
    // Frames in a row without movement. The walk ends after 30 of them, or after 1800 frames if
    // the agent never settles. As last starts at the origin and the agent at x = -8, the first
    // frame does not count as still.
    int still = 0;
    for (int frame = 0; frame < 60 * 30 && still < 30; ++frame) {
        agent.SetDestination(goal);  // as game code does, every frame
        world.Step();
        const Vector3 p = agent.transform().position();
        widest = std::max(widest, std::abs(p.z));
        // The wall is 0.5 thick on either side of x = 0 and the agent's centre should stay a
        // radius further out; a fifth of the radius is allowed for cutting close at the corners.
        ASSERT_FALSE(std::abs(p.x) < 0.5f + agent.radius * 0.8f && std::abs(p.z) < 10) << "inside the wall at " << frame;
        still = Distance(p, last) < 1e-5f ? still + 1 : 0;
        last = p;
    }
    ASSERT_TRUE(world.GetSystem<NavSystem>().HasNavMesh());
    EXPECT_GT(widest, 10.0f);  // it went round the end of the wall
    const float d = Distance(Flat(agent.transform().position()), goal);
    // With a stopping distance of 1.5 the agent must end between 1.0 and 1.6 from the goal. With 0
    // only the upper bound of 0.1 means anything, so the lower one is left out.
    EXPECT_LE(d, GetParam() + 0.1f);
    if (GetParam() > 0) {
        EXPECT_GT(d, GetParam() - 0.5f);  // and stopped short, not on the spot
    }
    EXPECT_EQ(agent.velocity(), Vector3(0, 0, 0));
    EXPECT_LE(agent.remainingDistance(), GetParam() + 0.1f);
    // Shows that the loop ended because the agent stood still, not because the frames ran out.
    EXPECT_GE(still, 30);
    // Facing where it went: +x at the end of the walk.
    EXPECT_GT(agent.transform().forward().x, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, AroundAWall, ::testing::Values(0.0f, 1.5f));

TEST(NavAgents, TwoAgentsCrossingHeadOnKeepApartAndBothArrive) {
    World world;
    MakeLevel(world, {});
    NavMeshAgent& a = MakeAgent(world, "A", {-6, 0, 0});
    NavMeshAgent& b = MakeAgent(world, "B", {6, 0, 0});
    // Larger than the 12 units they start apart, so the first frame replaces it.
    float closest = 100;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        a.SetDestination({6, 0, 0});
        b.SetDestination({-6, 0, 0});
        world.Step();
        closest = std::min(closest, Distance(a.transform().position(), b.transform().position()));
    }
    // Avoidance is not exact, so the two circles may overlap by a tenth of their combined radii.
    EXPECT_GE(closest, (a.radius + b.radius) * 0.9f);
    EXPECT_LT(Distance(Flat(a.transform().position()), {6, 0, 0}), 0.2f);
    EXPECT_LT(Distance(Flat(b.transform().position()), {-6, 0, 0}), 0.2f);
}

TEST(NavAgents, AgentsSentToOnePointGatherRoundItWithoutOverlapping) {
    World world;
    MakeLevel(world, {});
    std::vector<NavMeshAgent*> group;
    // Starts in a row at x = -10, -6, -2, 2, 6 and 10.
    for (int i = 0; i < 6; ++i) group.push_back(&MakeAgent(world, "Agent", {-10.0f + 4 * i, 0, -10}));
    for (int frame = 0; frame < 60 * 12; ++frame) {
        for (NavMeshAgent* a : group) a->SetDestination({0, 0, 8});
        world.Step();
    }
    for (size_t i = 0; i < group.size(); ++i) {
        const Vector3 p = group[i]->transform().position();
        // Six agents cannot share one spot, so they only have to end within 3 units of it; the
        // loop below checks that they did not get there by overlapping.
        EXPECT_LT(Distance(Flat(p), {0, 0, 8}), 3.0f) << i;
        for (size_t j = i + 1; j < group.size(); ++j)
            EXPECT_GE(Distance(p, group[j]->transform().position()), 0.8f * (group[i]->radius + group[j]->radius)) << i << ", " << j;
    }
}

// Ten agents criss-crossing round two walls, twice from scratch.
std::vector<Vector3> RunCrowd(uint64_t& hash) {
    World world;
    MakeLevel(world, {{{0, 1, 3}, {10, 2, 1}}, {{0, 1, -3}, {10, 2, 1}}});
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 10; ++i) {
        // Even agents start at x = -12 and odd ones at 12, with z running from -8 to 7.3. The goal
        // is the start mirrored through the origin: agent 1 goes from (12, -6.3) to (-12, 6.3), so
        // the paths cross between the walls.
        crowd.push_back(&MakeAgent(world, "Agent", {-12.0f + (i % 2) * 24, 0, -8.0f + i * 1.7f}));
        // Speeds from 3 to 4.8, so that agents also catch up with one another.
        crowd.back()->speed = 3 + 0.2f * i;
    }
    std::vector<Vector3> trail;
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 10; ++i) crowd[i]->SetDestination({12.0f - (i % 2) * 24, 0, 8.0f - i * 1.7f});
        world.Step();
        // Ten samples a frame in agent order, so a mismatch at sample 4127 means agent 7 in frame
        // 412.
        for (NavMeshAgent* a : crowd) trail.push_back(a->transform().position());
    }
    // The hash is compared as well as the trail, to catch a difference in state that has not shown
    // in a position.
    hash = world.StateHash();
    return trail;
}

TEST(NavAgents, TheSameRunGivesTheSamePositionsAndState) {
    uint64_t first = 0, second = 0;
    std::vector<Vector3> a = RunCrowd(first);
    std::vector<Vector3> b = RunCrowd(second);
    ASSERT_EQ(a.size(), b.size());
    // Exact comparison on purpose: a tolerance would hide small drift between the runs.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "sample " << i;
    EXPECT_EQ(first, second);
    EXPECT_NE(a.front(), a.back());  // they did walk
}

TEST(NavBake, ALevelWithNothingWalkableIsReportedInOneLine) {
    World world;
    MakeLevel(world, {{{0, 1, 0}, {4, 2, 4}}}, /*withFloor=*/false);
    NavMeshAgent& agent = MakeAgent(world, "Walker", {-8, 0, 0});
    // The destination is accepted although no navmesh exists yet; the lack of one shows up only
    // when the world steps.
    EXPECT_TRUE(agent.SetDestination({8, 0, 0}));
    world.StepFrames(120);
    const char* line = "NavMesh: no walkable geometry (mark floors with a NavMeshGeometry that is walkable); "
                       "agents stay where they stand";
    EXPECT_EQ(world.Logs().Count(line), 1u);
    EXPECT_FALSE(world.GetSystem<NavSystem>().HasNavMesh());
    // rfind from position 0 tests for a prefix, so the error may go on with more detail.
    EXPECT_EQ(world.GetSystem<NavSystem>().LastBake().error.rfind("no walkable geometry", 0), 0u);
    EXPECT_EQ(agent.transform().position(), Vector3(-8, 0, 0));
    EXPECT_EQ(agent.velocity(), Vector3(0, 0, 0));
    // Without a path the distance is the straight line from x = -8 to x = 8.
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 16);
}

TEST(NavBake, AgentsInAWorldWithNoMarkedGeometryAtAllAreToldOfToo) {
    World world;
    // No NavMeshGeometry exists here, so the agent's presence alone has to bring about the report.
    NavMeshAgent& agent = MakeAgent(world, "Walker", {0, 0, 0});
    agent.SetDestination({4, 0, 0});
    world.StepFrames(30);
    EXPECT_EQ(world.Logs().Count("NavMesh: no walkable geometry (mark floors with a NavMeshGeometry that is walkable); "
                                 "agents stay where they stand"),
              1u);
    EXPECT_EQ(agent.transform().position(), Vector3(0, 0, 0));
}

TEST(NavBake, ALevelMadeAgainComesFromTheCache) {
    World world;
    NavSystem& nav = world.GetSystem<NavSystem>();
    const std::vector<std::pair<Vector3, Vector3>> levelA{{{0, 1, 0}, {1, 2, 20}}}, levelB{{{3, 1, 0}, {1, 2, 20}}};
    // A pointer, because the lambda below has to point it at the new root after destroying the old
    // one.
    GameObject* level = &MakeLevel(world, levelA);
    world.Step();
    EXPECT_EQ(nav.RecastBakes(), 1u);
    EXPECT_FALSE(nav.LastBake().fromCache);
    EXPECT_GT(nav.LastBake().polygons, 0);
    // The next main menus: the level object is replaced in one frame, as the level loader does.
    auto replace = [&](const std::vector<std::pair<Vector3, Vector3>>& walls) {
        // No step runs between the destruction and the rebuild, so the world goes from one level
        // straight to the next.
        world.Destroy(*level);
        level = &MakeLevel(world, walls);
        world.StepFrames(2);
    };
    replace(levelB);
    EXPECT_EQ(nav.RecastBakes(), 2u);
    EXPECT_FALSE(nav.LastBake().fromCache);

    replace(levelA);  // back to the first level: no Recast run
    EXPECT_EQ(nav.RecastBakes(), 2u);
    EXPECT_EQ(nav.CacheHits(), 1u);
    EXPECT_TRUE(nav.LastBake().fromCache);
    EXPECT_TRUE(nav.HasNavMesh());

    // The same level again (a retry): the navmesh already loaded stays, nothing is redone.
    NavMeshAgent& agent = MakeAgent(world, "Walker", {-8, 0, 0});
    agent.SetDestination({8, 0, 0});
    world.StepFrames(20);
    const Vector3 walking = agent.velocity();
    replace(levelA);
    EXPECT_EQ(nav.RecastBakes(), 2u);
    // Still one hit: when the geometry matches the navmesh in use, not even the cache is
    // consulted.
    EXPECT_EQ(nav.CacheHits(), 1u);
    EXPECT_GT(glm::length(agent.velocity()), 0.9f * glm::length(walking));  // the crowd kept going
}

TEST(NavAgents, StoppedAgentsHoldTheirGroundAndWalkOnWhenReleased) {
    World world;
    MakeLevel(world, {});
    NavMeshAgent& agent = MakeAgent(world, "Walker", {-8, 0, 0});
    agent.SetDestination({8, 0, 0});
    world.StepFrames(30);
    const Vector3 held = agent.transform().position();
    // Makes sure the agent was under way before it is stopped; otherwise holding its ground would
    // prove nothing.
    ASSERT_GT(held.x, -7.5f);
    agent.isStopped = true;
    world.StepFrames(30);
    EXPECT_LT(Distance(agent.transform().position(), held), 0.05f);
    EXPECT_EQ(agent.velocity(), Vector3(0, 0, 0));
    // Stopping keeps the destination, which is why clearing the flag is enough to send the agent
    // on below.
    EXPECT_EQ(agent.destination(), Vector3(8, 0, 0));
    agent.isStopped = false;
    world.StepFrames(60 * 8);
    EXPECT_LT(Distance(Flat(agent.transform().position()), {8, 0, 0}), 0.2f);

    // A far stopping distance halts it; a near one again sends it on.
    agent.SetDestination({-8, 0, 0});
    // The new goal is about 16 units away, less than 20, so the agent already counts as arrived
    // and stays near x = 8.
    agent.stoppingDistance = 20;
    world.StepFrames(60);
    EXPECT_LT(Distance(Flat(agent.transform().position()), {8, 0, 0}), 0.3f);
    agent.stoppingDistance = 0.5f;
    world.StepFrames(60 * 8);
    EXPECT_NEAR(Distance(Flat(agent.transform().position()), {-8, 0, 0}), 0.5f, 0.15f);
}

TEST(NavAgents, AnAgentOffTheNavmeshSaysSoOnceAndStays) {
    World world;
    MakeLevel(world, {});
    NavMeshAgent& agent = MakeAgent(world, "Floater", {0, 30, 0});
    agent.SetDestination({5, 0, 5});
    world.StepFrames(60);
    EXPECT_EQ(world.Logs().Count("NavMeshAgent Floater: not on the navmesh"), 1u);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.transform().position(), Vector3(0, 30, 0));
    // Warped onto the floor it walks.
    agent.Warp({0, 0, 0});
    // The destination is not set again: the one given while the agent was off the navmesh still
    // holds after the warp.
    world.StepFrames(60 * 4);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Distance(Flat(agent.transform().position()), {5, 0, 5}), 0.2f);
}

}  // namespace

namespace {

TEST(NavBake, AViewDrawsTheNavmeshAndItsOutlinesRoundTheObstacles) {
    World world;
    MakeLevel(world, {{{0, 1, 0}, {4, 2, 4}}});
    NavSystem& nav = world.GetSystem<NavSystem>();
    // The view draws what has been baked, so the navmesh must exist before Collect is called.
    world.Step();
    auto& view = world.CreateGameObject("NavMesh").AddComponent<NavMeshView>();
    DrawList list;
    view.Collect(ViewInfo{}, list);
    // The triangle list holds three points per triangle, so its size is already a vertex count;
    // the edge list holds two points per edge.
    const size_t fill = nav.DebugTriangles().size(), edges = nav.DebugEdges().size() / 2;
    ASSERT_GT(fill, 0u);
    ASSERT_EQ(list.transparent.size(), 1u);
    // An outline edge is drawn as a quad of two triangles, hence 6 vertices: 300 fill vertices and
    // 20 edges would give 420.
    EXPECT_EQ(list.transparent[0].vertexCount, fill + 6 * edges);
    // The cover lies on the floor and leaves the crate's footprint (grown by the agent radius) open.
    for (const Vector3& p : nav.DebugTriangles()) {
        EXPECT_NEAR(p.y, 0, 0.3f);
        // The crate reaches 2 units out from the centre; 1.9 leaves a little room for the bake's
        // coarseness.
        EXPECT_FALSE(std::abs(p.x) < 1.9f && std::abs(p.z) < 1.9f) << p.x << ", " << p.z;
    }
    // The overlay's switch is a flag only: the scene and its state stay as they are.
    const uint64_t before = world.StateHash();
    const size_t objects = world.ObjectCount();
    nav.SetShowNavMesh(true);
    EXPECT_TRUE(nav.ShowNavMesh());
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_EQ(world.StateHash(), before);
}

}  // namespace

namespace {

// Every kind of blocking shape leaves a hole in the navmesh where it stands; a trigger does not.
TEST(NavBake, EachSolidShapeCutsItsFootprintOutAndTriggersDoNot) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> shape;
        bool blocks;
    };
    const Case cases[] = {
        {"box collider", [](GameObject& g) { g.AddComponent<BoxCollider>().SetSize({2, 2, 2}); }, true},
        {"sphere collider", [](GameObject& g) { g.AddComponent<SphereCollider>().SetRadius(1); }, true},
        {"capsule collider lying along x",
         [](GameObject& g) {
             auto& c = g.AddComponent<CapsuleCollider>();
             c.SetRadius(1);
             c.SetHeight(2);
             c.SetDirection(CapsuleCollider::Axis::X);
         },
         true},
        {"mesh renderer only", [](GameObject& g) { g.transform().SetLocalScale({2, 2, 2}); g.AddComponent<MeshRenderer>(MeshKind::Cube); }, true},
        {"trigger box", [](GameObject& g) {
             auto& b = g.AddComponent<BoxCollider>();
             b.SetSize({2, 2, 2});
             b.SetIsTrigger(true);
         }, false},
    };
    for (const Case& c : cases) {
        // A fresh world per shape, so that no obstacle from an earlier case is left in the bake.
        World world;
        MakeLevel(world, {});
        GameObject& obstacle = world.CreateGameObject("Obstacle");
        // The shapes reach about 1 unit from their centre, so at y = 1 they stand on the floor.
        obstacle.transform().SetPosition({0, 1, 0});
        obstacle.AddComponent<NavMeshGeometry>().walkable = false;
        c.shape(obstacle);
        world.Step();
        NavSystem& nav = world.GetSystem<NavSystem>();
        ASSERT_TRUE(nav.HasNavMesh()) << c.name;
        // Walkable at a point: the navmesh lies right there (within its height error).
        auto walkable = [&](const Vector3& p) {
            Vector3 on;
            // The search may return a navmesh point off to the side, such as the rim of a hole, so
            // finding one is not enough: it must also lie within 0.05 of p horizontally. The 0.6
            // is there to bridge the height error.
            return nav.SamplePosition(p, 0.6f, on) && Distance(Flat(on), Flat(p)) < 0.05f;
        };
        EXPECT_EQ(walkable({0, 0, 0}), !c.blocks) << c.name;
        EXPECT_TRUE(walkable({5, 0, 5})) << c.name;  // the floor round it stays
    }
}

}  // namespace
