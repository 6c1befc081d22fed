// The engine's Bullet world on Bullet alone: the pair cache that knows each object's partners,
// and a step that visits only what is awake, against Bullet's stock world.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/GridBroadphase.h"
#include "engine/physics/PairGraph.h"

namespace physicstest {
namespace {

using forge::DynamicsWorld;
using forge::GridBroadphase;
using forge::PairGraph;

constexpr float kStep = 0.02f;

// ---- the pair cache --------------------------------------------------------------------------

using ProxyPair = std::pair<int, int>;

std::vector<ProxyPair> PairsInOrder(btOverlappingPairCache& cache) {
    std::vector<ProxyPair> out;
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.push_back({pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId});
    return out;
}

// Every pair is in both partners' lists, and every partner listed has its pair.
void ExpectPartnersMatchPairs(PairGraph& graph, std::vector<btBroadphaseProxy>& proxies) {
    std::set<ProxyPair> fromPairs, fromLists;
    for (const ProxyPair& p : PairsInOrder(graph)) fromPairs.insert({std::min(p.first, p.second), std::max(p.first, p.second)});
    for (btBroadphaseProxy& proxy : proxies)
        for (btBroadphaseProxy* other : graph.Partners(&proxy)) {
            fromLists.insert({std::min(proxy.m_uniqueId, other->m_uniqueId), std::max(proxy.m_uniqueId, other->m_uniqueId)});
            auto back = graph.Partners(other);
            EXPECT_NE(std::find(back.begin(), back.end(), &proxy), back.end());
        }
    EXPECT_EQ(fromPairs, fromLists);
}

// Random adds, removals, removals of all of one proxy's pairs and cleanings, on the graph and
// on Bullet's plain hashed cache: the pair arrays stay the same, in the same order.
TEST(PairGraph, ChangesPairsExactlyAsThePlainCacheAndKnowsEachProxysPartners) {
    btEmptyShape shape;
    std::vector<btCollisionObject> objects(40);
    std::vector<btBroadphaseProxy> proxies(objects.size());
    for (size_t i = 0; i < proxies.size(); ++i) {
        objects[i].setCollisionShape(&shape);
        proxies[i].m_clientObject = &objects[i];
        proxies[i].m_collisionFilterGroup = 1;
        proxies[i].m_collisionFilterMask = -1;
        proxies[i].m_uniqueId = static_cast<int>(i) + 1;
    }
    PairGraph graph;
    btHashedOverlappingPairCache plain;
    std::mt19937 random(7);
    auto any = [&] { return &proxies[random() % proxies.size()]; };
    for (int op = 0; op < 4000; ++op) {
        btBroadphaseProxy* a = any();
        btBroadphaseProxy* b = any();
        switch (random() % 10) {
            case 0: graph.removeOverlappingPairsContainingProxy(a, nullptr); plain.removeOverlappingPairsContainingProxy(a, nullptr); break;
            case 1: graph.cleanProxyFromPairs(a, nullptr); plain.cleanProxyFromPairs(a, nullptr); break;
            case 2: case 3: case 4:
                graph.removeOverlappingPair(a, b, nullptr);
                plain.removeOverlappingPair(a, b, nullptr);
                break;
            default:
                if (a == b) break;
                graph.addOverlappingPair(a, b);
                plain.addOverlappingPair(a, b);
        }
        ASSERT_EQ(PairsInOrder(graph), PairsInOrder(plain)) << "after operation " << op;
    }
    EXPECT_GT(graph.getNumOverlappingPairs(), 20);
    ExpectPartnersMatchPairs(graph, proxies);
    for (btBroadphaseProxy& p : proxies) graph.removeOverlappingPairsContainingProxy(&p, nullptr);
    EXPECT_EQ(graph.getNumOverlappingPairs(), 0);
    for (btBroadphaseProxy& p : proxies) EXPECT_TRUE(graph.Partners(&p).empty());
}

// ---- the step --------------------------------------------------------------------------------

// Boxes on a kinematic ground, stepped on the engine's world or Bullet's stock one, set up
// as the engine sets up its world.
struct Boxes {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    std::unique_ptr<PairGraph> pairCache;
    std::unique_ptr<GridBroadphase> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape groundBox{btVector3(40, 0.5f, 40)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    static inline int nearCalls = 0;

    explicit Boxes(bool lean) {
        if (lean) pairCache = std::make_unique<PairGraph>();
        broadphase = std::make_unique<GridBroadphase>(pairCache.get());
        if (lean) {
            auto engineWorld = std::make_unique<DynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
            engineWorld->SetWakesNoted(true);
            world = std::move(engineWorld);
        } else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundBox);
        ground.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addCollisionObject(&ground);
        ground.forceActivationState(ISLAND_SLEEPING);
        dispatcher.setNearCallback([](btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
            ++nearCalls;
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
        });
    }
    ~Boxes() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&ground);
    }
    btRigidBody& Add(const btVector3& at, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) box.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 1, nullptr, &box, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (kinematic) bodies.back()->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        bodies.back()->setSleepingThresholds(0.1f, 0.15f);
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    // Piles of `height` boxes `spacing` apart on a side x side grid.
    void Piles(int side, int height, float spacing) {
        for (int p = 0; p < side * side; ++p)
            for (int level = 0; level < height; ++level)
                Add(btVector3(static_cast<float>(p % side) * spacing, 0.5f + static_cast<float>(level), static_cast<float>(p / side) * spacing));
    }
    // Wakes a body from outside, telling the engine's world as the engine does.
    void Wake(btRigidBody& body) {
        body.activate(true);
        if (auto* engineWorld = dynamic_cast<DynamicsWorld*>(world.get())) engineWorld->NoteWoken(body);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world->stepSimulation(kStep, 0, kStep);
    }
    int Awake() const {
        return static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](auto& b) { return b->isActive(); }));
    }
    std::vector<float> State() const {
        std::vector<float> out;
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            for (int i = 0; i < 3; ++i) out.push_back(t.getOrigin()[i]);
            for (int i = 0; i < 4; ++i) out.push_back(t.getRotation()[i]);
            for (int i = 0; i < 3; ++i) out.push_back(b->getLinearVelocity()[i]);
            out.push_back(static_cast<float>(b->getActivationState()));
        }
        return out;
    }
};

// Where every island has one contact manifold at most, the order of contacts cannot differ:
// the engine's world gives the stock world's results to the bit, through falling, landing,
// sliding, falling asleep and being woken again.
TEST(LeanStep, BoxesApartGiveTheStockWorldsResultsToTheBit) {
    Boxes lean(true), stock(false);
    for (Boxes* b : {&lean, &stock})
        for (int i = 0; i < 30; ++i) {
            btRigidBody& body = b->Add(btVector3(static_cast<float>(i % 6) * 3, 0.5f + static_cast<float>(i % 4) * 1.5f,
                                                 static_cast<float>(i / 6) * 3));
            body.setLinearVelocity(btVector3(static_cast<float>(i % 3), 0, 0.5f * static_cast<float>(i % 5)));
        }
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 250)
            for (Boxes* b : {&lean, &stock}) {
                b->Wake(*b->bodies[3]);
                b->bodies[3]->applyCentralImpulse(btVector3(0, 4, 1));
            }
        lean.Step();
        stock.Step();
        ASSERT_EQ(0, std::memcmp(lean.State().data(), stock.State().data(), lean.State().size() * sizeof(float)))
            << "frame " << frame;
    }
    EXPECT_EQ(lean.Awake(), 0);
}

TEST(LeanStep, SleepingPilesCostNoPairAndWakeWholeWhenTouched) {
    Boxes boxes(true);
    boxes.Piles(3, 4, 3.0f);
    boxes.Step(400);
    ASSERT_EQ(boxes.Awake(), 0);
    Boxes::nearCalls = 0;
    boxes.Step(10);
    EXPECT_EQ(Boxes::nearCalls, 0) << "pairs of sleeping objects go through the dispatcher";

    // A box dropped on the top of the middle pile wakes all of that pile, whose lower boxes it
    // never touches, and none of the other piles.
    btRigidBody& dropped = boxes.Add(btVector3(3, 4.7f, 3));
    int mostAwake = 0;
    for (int i = 0; i < 40; ++i) {
        boxes.Step();
        mostAwake = std::max(mostAwake, boxes.Awake());
    }
    EXPECT_TRUE(dropped.isActive());
    for (int level = 0; level < 4; ++level) EXPECT_TRUE(boxes.bodies[16 + level]->isActive()) << "level " << level;
    EXPECT_EQ(mostAwake, 5);
    EXPECT_GT(Boxes::nearCalls, 0);
    // The pile holds the box and all of it falls asleep again.
    boxes.Step(400);
    EXPECT_EQ(boxes.Awake(), 0);
    EXPECT_NEAR(dropped.getWorldTransform().getOrigin().y(), 4.5f, 0.05f);
}

TEST(LeanStep, ABoxWokenFromOutsideWakesItsPileAndAKinematicOneWakesWhatItTouches) {
    Boxes boxes(true);
    boxes.Piles(2, 3, 3.0f);
    btRigidBody& pusher = boxes.Add(btVector3(10, 0.5f, 0), true);
    boxes.Step(400);
    ASSERT_EQ(boxes.Awake(), 0);

    // The game wakes the lowest box of the first pile, as a hand move does: the boxes above it
    // wake with it in the next step, the other piles do not.
    boxes.Wake(*boxes.bodies[0]);
    boxes.Step();
    for (int level = 0; level < 3; ++level) EXPECT_TRUE(boxes.bodies[level]->isActive()) << "level " << level;
    for (size_t i = 3; i < 12; ++i) EXPECT_FALSE(boxes.bodies[i]->isActive()) << "box " << i;
    boxes.Step(400);
    ASSERT_EQ(boxes.Awake(), 0);

    // A kinematic box moved into the second pile pushes it along: its boxes wake and move, the
    // piles behind it sleep on.
    for (int i = 0; i < 75; ++i) {
        btTransform t = pusher.getWorldTransform();
        t.setOrigin(t.getOrigin() - btVector3(0.1f, 0, 0));
        pusher.setWorldTransform(t);
        boxes.Wake(pusher);
        boxes.Step();
    }
    EXPECT_LT(boxes.bodies[3]->getWorldTransform().getOrigin().x(), 2.5f);
    for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(boxes.bodies[i]->isActive()) << "box " << i;
    for (size_t i : {0, 1, 2, 6, 7, 8, 9, 10, 11}) EXPECT_FALSE(boxes.bodies[i]->isActive()) << "box " << i;

    // An awake box taken out of the world is forgotten with it, and put back it falls again.
    btRigidBody& top = *boxes.bodies[5];
    boxes.world->removeRigidBody(&top);
    boxes.Step(5);
    btTransform high = top.getWorldTransform();
    high.setOrigin(btVector3(20, 5, 20));
    top.setWorldTransform(high);
    boxes.world->addRigidBody(&top);
    boxes.Step(50);
    EXPECT_NEAR(top.getWorldTransform().getOrigin().y(), 0.5f, 0.05f);
}

}  // namespace
}  // namespace physicstest
