#include "engine/physics/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

#include "engine/physics/PairGraph.h"

namespace forge {

namespace {

btCollisionObject& Client(const btBroadphaseProxy* proxy) { return *static_cast<btCollisionObject*>(proxy->m_clientObject); }

// Walks over thousands of bodies are bound by memory latency: each body is a dozen cache lines
// that the walk before this one has pushed out, and the work on one body depends on its loads.
// The walks ask for the lines of the bodies some places ahead, so that their misses overlap
// instead of following each other.
constexpr size_t kAhead = 6;

void Prefetch(const void* start, size_t bytes) {
    const char* p = static_cast<const char*>(start);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
}

// A broadphase proxy with the broadphase's own fields after it: two cache lines.
constexpr size_t kProxyBytes = 128;

// The object, and what a bounds update reads through it.
void PrefetchBody(const btCollisionObject* object) { Prefetch(object, sizeof(btRigidBody)); }
void PrefetchBounds(const btCollisionObject* object) {
    Prefetch(object->getCollisionShape(), 64);
    Prefetch(object->getBroadphaseHandle(), kProxyBytes);
}

// The part of a collision object the pair and island walks read (its broadphase handle, flags,
// island tag, companion id, activation, type and user fields), a third of the object: asking
// for all of it would take that much more of the memory bus, which other cores share.
struct ObjectLayout : btCollisionObject {
    static std::pair<size_t, size_t> StateFields() {
        static const ObjectLayout probe;
        const char* base = reinterpret_cast<const char*>(static_cast<const btCollisionObject*>(&probe));
        auto at = [base](const void* field) { return static_cast<size_t>(static_cast<const char*>(field) - base); };
        return {at(&probe.m_broadphaseHandle), at(&probe.m_hitFraction) + sizeof(probe.m_hitFraction)};
    }
};

void PrefetchState(const btCollisionObject* object) {
    static const std::pair<size_t, size_t> fields = ObjectLayout::StateFields();
    const char* p = reinterpret_cast<const char*>(object);
    Prefetch(p + fields.first, fields.second - fields.first);
    __builtin_prefetch(p + fields.second - 1);
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      graph(dynamic_cast<PairGraph*>(broadphase->getOverlappingPairCache())),
      collisionDispatcher(dynamic_cast<btCollisionDispatcher*>(dispatcher)) {}

bool DynamicsWorld::Lean() const { return stepping && graph && collisionDispatcher; }

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Done for each body in predictUnconstraintMotion, which the step calls next. Kinematic
    // bodies are among the non-static ones: a body changes kind only out of the world.
    kinematicStep = timeStep;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // What is awake now is all the rest of the step visits.
    stepping = true;
    leanIslands = false;
    moving.clear();
    movingFixed.clear();
    awake.clear();
    // Bounds are updated as each object is visited, while it is in the cache: nothing between
    // this walk and the collision detection moves an object or reads the broadphase, and the
    // broadphase sees the same updates in the same order as from a walk of its own.
    aabbsInWalk = Lean() && !getForceUpdateAllAabbs();
    if (!wakesNoted) {
        const int n = m_collisionObjects.size();
        for (int i = 0; i < n; ++i) Visit(*m_collisionObjects[i], timeStep);
        return;
    }
    // The candidates in the world's order, as the walk would meet them: bounds are updated in
    // that order, and the broadphase finds new pairs in the order of its updates.
    // The objects' companion ids keep their old places: a place is trusted only while the list
    // holds the object there, and the solver takes any value below 0 as "not in this step".
    startOrder.swap(candidates);
    candidates.clear();
    if (!std::is_sorted(startOrder.begin(), startOrder.end())) std::sort(startOrder.begin(), startOrder.end());
    const size_t n = startOrder.size();
    for (size_t i = 0; i < n && i < kAhead; ++i) PrefetchBody(startOrder[i].second);
    // The start listener reads the owner's record of each body: asked for once the body's
    // line naming it has arrived.
    const bool ownerAhead = startListener && finishAhead && startOwner == finishOwner;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) PrefetchBody(startOrder[i + kAhead].second);
        if (i + kAhead / 2 < n) {
            btCollisionObject* ahead = startOrder[i + kAhead / 2].second;
            PrefetchBounds(ahead);
            if (ownerAhead)
                if (const btRigidBody* body = btRigidBody::upcast(ahead)) finishAhead(finishOwner, *body, 0);
        }
        Visit(*startOrder[i].second, timeStep);
    }
}

void DynamicsWorld::Visit(btCollisionObject& object, btScalar timeStep) {
    btRigidBody* body = btRigidBody::upcast(&object);
    if (startListener && body && body->isActive()) startListener(startOwner, *body);
    if (body && body->isKinematicObject()) {
        if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(kinematicStep);
        if (body->isActive()) Moving(object, false);
        return;
    }
    if (!object.isActive()) return;
    // A sleeping body stands still (Bullet zeroes its velocity when it falls asleep, and
    // whatever sets a velocity wakes it): damping leaves it as it is, and the pose predicted
    // here is read only for the bounds of awake bodies, and rewritten by the transform
    // integration of a body woken within the step before anything reads it.
    if (!body || body->isStaticObject()) {
        Moving(object, false);
        return;
    }
    body->applyGravity();
    // Velocities are integrated by the solver, as in the stock step.
    body->applyDamping(timeStep);
    // The bounds of a moving body take in the predicted pose: predicted first.
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    Moving(object, true);
}

void DynamicsWorld::Moving(btCollisionObject& object, bool dynamicBody) {
    moving.push_back(&object);
    if (!dynamicBody) movingFixed.push_back(&object);
    if (aabbsInWalk) updateSingleAabb(&object);
}

void DynamicsWorld::SetWakesNoted(bool noted) {
    if (noted == wakesNoted) return;
    wakesNoted = noted;
    for (auto& [index, object] : candidates) object->setCompanionId(-1);
    candidates.clear();
    if (!noted) return;
    for (int i = 0; i < m_collisionObjects.size(); ++i)
        if (m_collisionObjects[i]->isActive() || m_collisionObjects[i]->isKinematicObject()) AddCandidate(*m_collisionObjects[i]);
}

void DynamicsWorld::NoteWoken(btCollisionObject& object) {
    const int index = object.getWorldArrayIndex();
    if (!wakesNoted || index < 0 || index >= m_collisionObjects.size() || m_collisionObjects[index] != &object) return;
    AddCandidate(object);
}

namespace {

// The place in `list` that `object`'s companion id names, if the list holds it there.
size_t PlaceOf(const btCollisionObject& object, const std::vector<std::pair<int, btCollisionObject*>>& list) {
    const int mark = object.getCompanionId();
    if (mark > -3) return SIZE_MAX;
    auto place = static_cast<size_t>(-3 - mark);
    return place < list.size() && list[place].second == &object ? place : SIZE_MAX;
}

}  // namespace

void DynamicsWorld::AddCandidate(btCollisionObject& object) {
    if (PlaceOf(object, candidates) != SIZE_MAX) return;
    object.setCompanionId(-3 - static_cast<int>(candidates.size()));
    candidates.push_back({object.getWorldArrayIndex(), &object});
}

void DynamicsWorld::ForgetCandidate(btCollisionObject& object) {
    const size_t place = PlaceOf(object, candidates);
    if (object.getCompanionId() <= -3) object.setCompanionId(-1);
    if (place == SIZE_MAX) return;
    candidates[place] = candidates.back();
    candidates[place].second->setCompanionId(-3 - static_cast<int>(place));
    candidates.pop_back();
}

void DynamicsWorld::Removed(int freedIndex) {
    if (freedIndex < 0 || freedIndex >= m_collisionObjects.size()) return;
    btCollisionObject& moved = *m_collisionObjects[freedIndex];
    const size_t place = PlaceOf(moved, candidates);
    if (place != SIZE_MAX) candidates[place].first = freedIndex;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    NoteWoken(*object);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteWoken(*body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteWoken(*body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    ForgetCandidate(*body);
    const int index = body->getWorldArrayIndex();
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Removed(index);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    ForgetCandidate(*object);
    const int index = object->getWorldArrayIndex();
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    Removed(index);
}

void DynamicsWorld::KeepAwakeForNextStep() {
    // Everything the step may have left awake was visited by it: the objects awake at its
    // start and the islands it woke. Kinematic bodies are kept while they are awake; the
    // owner tells of those it moves after they fell asleep.
    if (!wakesNoted) return;
    if (leanIslands) {
        // Every moving body was in an island of this step, and was kept as it was finished.
        for (btCollisionObject* object : movingFixed)
            if (object->isActive()) AddCandidate(*object);
        return;
    }
    for (btCollisionObject* object : moving)
        if (object->isActive()) AddCandidate(*object);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) AddCandidate(*m_nonStaticRigidBodies[i]);
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
    // The stock walk only resets each body's hit fraction to 1, which nothing lowers without a
    // continuous-collision threshold; integrateTransforms resets it as well.
    releasePredictiveContacts();
}

void DynamicsWorld::updateAabbs() {
    // Outside a step (a query) or when asked for all, the world's own walk.
    if (!Lean() || getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    if (aabbsInWalk) return;  // done by the walk
    for (btCollisionObject* object : moving) updateSingleAabb(object);
}

void DynamicsWorld::performDiscreteCollisionDetection() {
    if (!Lean()) {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        return;
    }
    updateAabbs();
    computeOverlappingPairs();
    DispatchAwakePairs();
}

void DynamicsWorld::DispatchAwakePairs() {
    // The dispatcher skips a pair whose two objects sleep; the pairs left are those of the
    // awake objects. They go through the narrow phase in the cache's order, as in a walk over
    // all pairs, so new contact manifolds are made in the same order.
    pairs.clear();
    btBroadphasePairArray& all = graph->getOverlappingPairArray();
    const size_t n = moving.size();
    if (2 * static_cast<size_t>(all.size()) < n) {
        // Far fewer pairs than awake objects (bodies flying apart): the pair array is the
        // shorter walk, and its pairs with an awake object are the ones the walk below finds
        // (every awake object was visited, and nothing woke since), already in its order.
        for (int i = 0; i < all.size(); ++i) {
            btBroadphasePair& pair = all[i];
            if (Client(pair.m_pProxy0).isActive() || Client(pair.m_pProxy1).isActive()) pairs.push_back(&pair);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) PrefetchState(moving[i + kAhead]);
            btCollisionObject* object = moving[i];
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (!proxy) continue;
            for (btBroadphaseProxy* other : graph->Partners(proxy))
                if (btBroadphasePair* pair = graph->findPair(proxy, other)) pairs.push_back(pair);
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    }
    btNearCallback nearCallback = collisionDispatcher->getNearCallback();
    const btDispatcherInfo& info = getDispatchInfo();
    for (btBroadphasePair* pair : pairs) nearCallback(*pair, *collisionDispatcher, info);
}

void DynamicsWorld::calculateSimulationIslands() {
    leanIslands = Lean() && m_constraints.size() == 0 && m_predictiveManifolds.size() == 0 &&
                  m_islandManager->getSplitIslands() && !m_applySpeculativeContactRestitution &&
                  m_actions.size() == 0;
    if (!leanIslands) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        // Bullet numbers islands by object; tags given here must stay above its.
        nextIsland = std::max(nextIsland, getNumCollisionObjects());
        return;
    }
    BuildIslands();
}

void DynamicsWorld::WakeTouchedByKinematic() {
    // An awake kinematic object wakes what it has contact manifolds with. Done before the
    // islands are built, so the woken body's island wakes with it in this step.
    const size_t n = moving.size();
    for (size_t i = 0; i < n; ++i) {
        btCollisionObject* kinematic = moving[i];
        if (!kinematic->isKinematicObject() || !kinematic->hasContactResponse()) continue;
        btBroadphaseProxy* proxy = kinematic->getBroadphaseHandle();
        if (!proxy) continue;
        for (btBroadphaseProxy* other : graph->Partners(proxy)) {
            btCollisionObject& touched = Client(other);
            if (touched.isActive()) continue;
            btBroadphasePair* pair = graph->findPair(proxy, other);
            if (!pair || !pair->m_algorithm) continue;
            pairManifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(pairManifolds);
            if (pairManifolds.size() == 0) continue;
            touched.activate();
            if (!touched.isActive()) continue;
            moving.push_back(&touched);
            // A woken body joins an island of this step; anything else is kept apart.
            if (!btRigidBody::upcast(&touched)) movingFixed.push_back(&touched);
        }
    }
}

void DynamicsWorld::BuildIslands() {
    // An island is what pairs of island-merging objects join, sleeping objects included: the
    // islands built are those of the awake objects, found from them along their pairs.
    if (nextIsland > INT_MAX - 2 * (getNumCollisionObjects() + 1)) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) m_collisionObjects[i]->setIslandTag(-1);
        nextIsland = 0;
    }
    islandBase = nextIsland;
    WakeTouchedByKinematic();
    members.clear();
    manifolds.clear();
    stepBodies.clear();
    restingBodies.clear();
    islands.clear();
    for (size_t s = 0; s < moving.size(); ++s) {
        if (s + kAhead < moving.size()) PrefetchState(moving[s + kAhead]);
        btCollisionObject* seed = moving[s];
        if (seed->isStaticOrKinematicObject() || Visited(*seed)) continue;
        const int island = nextIsland++;
        const size_t first = members.size();
        seed->setIslandTag(island);
        members.push_back(seed);
        for (size_t at = first; at < members.size(); ++at) {
            btCollisionObject* object = members[at];
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (!object->mergesSimulationIslands() || !proxy) continue;
            for (btBroadphaseProxy* other : graph->Partners(proxy)) {
                btCollisionObject& joined = Client(other);
                if (!joined.mergesSimulationIslands() || Visited(joined)) continue;
                joined.setIslandTag(island);
                members.push_back(&joined);
            }
        }
        const size_t end = members.size();
        // An island sleeps when none of it is awake for good; otherwise all of it wakes.
        bool allSleeping = true;
        for (size_t i = first; i < end; ++i) {
            int state = members[i]->getActivationState();
            if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) allSleeping = false;
        }
        bool awakeIsland = false;
        for (size_t i = first; i < end; ++i) {
            btCollisionObject* object = members[i];
            if (allSleeping) {
                object->setActivationState(ISLAND_SLEEPING);
            } else if (object->getActivationState() == ISLAND_SLEEPING) {
                object->setActivationState(WANTS_DEACTIVATION);
                object->setDeactivationTime(0);
            }
            awakeIsland = awakeIsland || object->isActive();
            if (btRigidBody* body = btRigidBody::upcast(object)) stepBodies.push_back(body);
        }
        if (!awakeIsland) {
            for (size_t i = first; i < end; ++i)
                if (btRigidBody* body = btRigidBody::upcast(members[i])) restingBodies.push_back(body);
            continue;
        }
        const size_t firstManifold = manifolds.size();
        CollectIslandManifolds(island, first);
        islands.push_back({first, end, firstManifold, manifolds.size()});
    }
}

void DynamicsWorld::CollectIslandManifolds(int island, size_t firstMember) {
    // The island's contacts that need a response, each once: a manifold belongs to the island
    // of its first object, or of its second when the first is static or kinematic.
    const size_t start = manifolds.size();
    for (size_t i = firstMember; i < members.size(); ++i) {
        btCollisionObject* object = members[i];
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy) continue;
        for (btBroadphaseProxy* other : graph->Partners(proxy)) {
            // A pair within the island is taken from one side only.
            btCollisionObject* partner = &Client(other);
            if (partner->getIslandTag() == island && std::less<>()(partner, object)) continue;
            btBroadphasePair* pair = graph->findPair(proxy, other);
            if (!pair || !pair->m_algorithm) continue;
            pairManifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(pairManifolds);
            for (int m = 0; m < pairManifolds.size(); ++m) {
                btPersistentManifold* manifold = pairManifolds[m];
                if (manifold->getNumContacts() == 0) continue;
                const btCollisionObject* body0 = manifold->getBody0();
                const btCollisionObject* body1 = manifold->getBody1();
                const btCollisionObject* owner = body0->isStaticOrKinematicObject() ? body1 : body0;
                if (owner->getIslandTag() != island || !m_dispatcher1->needsResponse(body0, body1)) continue;
                manifolds.push_back(manifold);
            }
        }
    }
    // The dispatcher's order, which does not depend on where the walk started.
    std::sort(manifolds.begin() + static_cast<std::ptrdiff_t>(start), manifolds.end(),
              [](const btPersistentManifold* a, const btPersistentManifold* b) { return a->m_index1a < b->m_index1a; });
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (!leanIslands) {
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
        return;
    }
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    // Islands are solved together in batches of some size, as in the stock step: they share
    // nothing, so a batch gives each the same result as alone. Islands without contacts are
    // batched by their bodies as well, so that a batch's bodies stay in the cache until they
    // are finished.
    const size_t batch = static_cast<size_t>(std::max(solverInfo.m_minimumSolverBatchSize, 0));
    batchBodies.clear();
    batchManifolds.clear();
    for (const Island& island : islands) {
        // The solver and the finish read each body of the batch again: their lines are asked
        // for as the batch is gathered, all misses in flight at once.
        for (size_t i = island.firstMember; i < island.endMember; ++i) PrefetchBody(members[i]);
        batchBodies.insert(batchBodies.end(), members.begin() + static_cast<std::ptrdiff_t>(island.firstMember),
                           members.begin() + static_cast<std::ptrdiff_t>(island.endMember));
        batchManifolds.insert(batchManifolds.end(), manifolds.begin() + static_cast<std::ptrdiff_t>(island.firstManifold),
                              manifolds.begin() + static_cast<std::ptrdiff_t>(island.endManifold));
        if (batch <= 1 || batchManifolds.size() > batch || batchBodies.size() >= kBatchBodies) SolveBatch(solverInfo);
    }
    SolveBatch(solverInfo);
    for (btRigidBody* body : restingBodies) Finish(*body, solverInfo.m_timeStep);
    m_constraintSolver->allSolved(solverInfo, m_debugDrawer);
}

void DynamicsWorld::SolveBatch(const btContactSolverInfo& solverInfo) {
    if (batchBodies.empty() && batchManifolds.empty()) return;
    m_constraintSolver->solveGroup(batchBodies.data(), static_cast<int>(batchBodies.size()), batchManifolds.data(),
                                   static_cast<int>(batchManifolds.size()), nullptr, 0, solverInfo, m_debugDrawer,
                                   m_dispatcher1);
    // The batch's bodies are still in the cache: they are finished now, not in walks of their own.
    const size_t n = batchBodies.size();
    auto ahead = [this](const btCollisionObject* object, int stage) {
        if (const btRigidBody* body = btRigidBody::upcast(object)) finishAhead(finishOwner, *body, stage);
    };
    if (finishAhead)
        for (size_t i = 0; i < n && i < kAhead; ++i) ahead(batchBodies[i], 0);
    for (size_t i = 0; i < n; ++i) {
        if (finishAhead) {
            if (i + kAhead < n) ahead(batchBodies[i + kAhead], 0);
            if (i + kAhead / 2 < n) ahead(batchBodies[i + kAhead / 2], 1);
        }
        if (btRigidBody* body = btRigidBody::upcast(batchBodies[i])) Finish(*body, solverInfo.m_timeStep);
    }
    batchBodies.clear();
    batchManifolds.clear();
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    if (!leanIslands) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    // Done body by body as each batch of islands is solved (Finish): integration, the change of
    // activation and clearing forces each read and write one body only, so doing them together
    // and before other islands are solved changes nothing.
}

namespace {

// Bullet's own change of one body's activation at the end of a step.
void UpdateActivation(btRigidBody& body, btScalar timeStep) {
    body.updateDeactivation(timeStep);
    if (body.wantsSleeping()) {
        if (body.isStaticOrKinematicObject()) {
            body.setActivationState(ISLAND_SLEEPING);
        } else {
            if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
            if (body.getActivationState() == ISLAND_SLEEPING) {
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    } else if (body.getActivationState() != DISABLE_DEACTIVATION) {
        body.setActivationState(ACTIVE_TAG);
    }
}

}  // namespace

void DynamicsWorld::Finish(btRigidBody& body, btScalar timeStep) {
    if (body.getCcdSquareMotionThreshold() != 0) {
        btRigidBody* one = &body;
        integrateTransformsInternal(&one, 1, timeStep);
    } else {
        // Bullet's integration of a body without a continuous-collision threshold.
        body.setHitFraction(1);
        if (body.isActive() && !body.isStaticOrKinematicObject()) {
            btTransform predicted;
            body.predictIntegratedTransform(timeStep, predicted);
            body.proceedToTransform(predicted);
        }
    }
    UpdateActivation(body, timeStep);
    body.clearForces();
    const bool active = body.isActive();
    // Awake for the next step's start, noted while the body is at hand.
    if (active && wakesNoted) AddCandidate(body);
    if (finishListener) finishListener(finishOwner, body);
    else if (active) awake.push_back(&body);
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
    // The last change of activation within a step: what is awake now stays so until the next.
    if (!leanIslands) {
        awake.clear();
        btDiscreteDynamicsWorld::updateActivationState(timeStep);
        const int n = m_nonStaticRigidBodies.size();
        for (int i = 0; i < n; ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) awake.push_back(body);
        }
        KeepAwakeForNextStep();
        return;
    }
    // The moving bodies were finished with their islands. A body that slept through the step
    // has nothing to change: its velocity was zeroed when it fell asleep, in an island visited.
    // Kinematic objects are among those that are not dynamic bodies: the walk leaves the
    // others, out of the cache by now, alone.
    for (btCollisionObject* object : movingFixed)
        if (object->isKinematicObject())
            if (btRigidBody* body = btRigidBody::upcast(object)) UpdateActivation(*body, timeStep);
    KeepAwakeForNextStep();
}

void DynamicsWorld::clearForces() {
    // Forces are applied to awake bodies only (a force wakes its body); a lean step has cleared
    // them from those in updateActivationState.
    if (!(stepping && leanIslands)) btDiscreteDynamicsWorld::clearForces();
    stepping = false;
    leanIslands = false;
    aabbsInWalk = false;
}

}  // namespace forge
