#pragma once
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <utility>
#include <vector>

class btCollisionDispatcher;

namespace forge {

class PairGraph;

// Bullet's discrete world with a step whose cost follows the objects that are awake. With
// thousands of bodies a step is bound by memory, not arithmetic: each walk brings every body
// back into the cache, so walks are merged and walks that can do nothing skipped.
//   - One walk over the objects per step: it applies kinematic velocities, gravity and the
//     unconstrained motion to the awake bodies, updates their bounds in the broadphase and
//     notes every awake object. Everything after it (narrow phase, islands, solver,
//     integration, sleeping, forces) visits only those objects, their pairs and the islands
//     they are in: a resting pile costs nothing but that walk, woken as soon as something
//     awake touches it or the engine wakes one of it.
//   - No predictive contacts: no body is given a continuous-collision threshold.
//   - No motion states: poses are read back from the bodies by the physics world, which is
//     handed each body as the step finishes it (or asks for the bodies awake at the end).
// Finding an object's pairs without walking them all needs the broadphase's pair cache to be
// a PairGraph; with another cache, or with constraints, actions or predictive manifolds in the
// world, the step falls back to Bullet's own walks for what they touch.
//
// What is simulated is what the stock world simulates: the same pairs go through the narrow
// phase, in the same order; islands are the same sets of bodies and sleep and wake as there.
// Two things differ, both sound: an island's contacts go to the solver in the order of the
// dispatcher's manifolds (Bullet's sort leaves it to chance), and a body woken by an awake
// kinematic one is woken with its whole island in the same step (Bullet wakes it alone and
// its island a step later).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    void applyGravity() override {}
    void synchronizeMotionStates() override {}
    void updateAabbs() override;
    void performDiscreteCollisionDetection() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void clearForces() override;

    // Whether the owner tells every object it wakes between steps with NoteWoken (activate and
    // forceActivationState cannot be seen here). The step then starts from the objects awake
    // after the last step, those added and those told, instead of a walk over every object, and
    // a world at rest costs nothing. Objects woken within a step (islands, contacts) are known.
    void SetWakesNoted(bool noted);
    void NoteWoken(btCollisionObject& object);
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

    // The moving bodies awake at the end of the last step; emptied by ForgetAwake before each
    // step, so it never names a body removed since. With a finish listener, the bodies a lean
    // step finishes go to it instead, awake or not, each as it is finished: its pose, velocity
    // and activation are final for the step and the body is still in the cache, so what the
    // owner reads back from it costs no walk of its own.
    const std::vector<btRigidBody*>& AwakeBodies() const { return awake; }
    void ForgetAwake() { awake.clear(); }
    using FinishListener = void (*)(void* owner, btRigidBody& body);
    // Told of the bodies some places ahead of their finish, so that the owner can ask for what
    // its listener will read of them: stage 0 further ahead, then stage 1 nearer, which may
    // read what stage 0 asked for.
    using AheadListener = void (*)(void* owner, const btRigidBody& body, int stage);
    void SetFinishListener(FinishListener listener, void* owner, AheadListener ahead = nullptr) {
        finishListener = listener;
        finishOwner = owner;
        finishAhead = ahead;
    }
    // Told of each rigid body awake at the start of a step as the step's first walk meets it,
    // before anything of the step has changed it (a kinematic body still has the velocity of
    // its last move): what the owner reads of a body's start costs no walk of its own.
    using StartListener = void (*)(void* owner, btRigidBody& body);
    void SetStartListener(StartListener listener, void* owner) {
        startListener = listener;
        startOwner = owner;
    }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void integrateTransforms(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    // Whether this step goes by the awake objects (see the class comment).
    bool Lean() const;
    void DispatchAwakePairs();
    void BuildIslands();
    // Wakes what awake kinematic objects touch, as Bullet does when it builds islands.
    void WakeTouchedByKinematic();
    void CollectIslandManifolds(int island, size_t firstMember);
    void SolveBatch(const btContactSolverInfo& solverInfo);
    // Integrates a body solved in this step, changes its activation and clears its forces.
    void Finish(btRigidBody& body, btScalar timeStep);
    static constexpr size_t kBatchBodies = 128;
    bool Visited(const btCollisionObject& object) const { return object.getIslandTag() >= islandBase; }
    void Visit(btCollisionObject& object, btScalar timeStep);
    // Notes an object awake at the walk; a dynamic body is one that islands will hold.
    void Moving(btCollisionObject& object, bool dynamicBody);
    // The objects the next step starts from. Between steps an object's place in the list is
    // kept in its companion id as -3 - place (Bullet's solver tells only values below 0 from
    // those at or above it, and sets them itself only within a step), so adding is done once
    // and removal is quick. Each is kept with its index in the world's array, so that the step
    // can put them in the world's order without reading every object first: with thousands
    // awake, each read is a cache miss of its own.
    void AddCandidate(btCollisionObject& object);
    void ForgetCandidate(btCollisionObject& object);
    // A removal moves the world's last object into the freed place: its index is kept up.
    void Removed(int freedIndex);
    void KeepAwakeForNextStep();

    PairGraph* graph = nullptr;                // the broadphase's pair cache, if it is one
    btCollisionDispatcher* collisionDispatcher = nullptr;
    btScalar kinematicStep = 0;                // the step length saveKinematicState was called with
    bool stepping = false;                     // between the walk and the end of the step
    bool leanIslands = false;                  // this step's islands were built here
    bool aabbsInWalk = false;                  // this step's bounds were updated by the walk

    bool wakesNoted = false;
    std::vector<std::pair<int, btCollisionObject*>> candidates;  // (world index, object)
    std::vector<std::pair<int, btCollisionObject*>> startOrder;
    std::vector<btCollisionObject*> moving;    // objects awake at the walk, in the world's order
    std::vector<btCollisionObject*> movingFixed;  // those of them that are not dynamic bodies
    std::vector<btBroadphasePair*> pairs;      // pairs to dispatch, in the cache's order
    std::vector<btCollisionObject*> members;   // the awake islands' objects, island by island
    std::vector<btRigidBody*> stepBodies;      // their rigid bodies
    std::vector<btRigidBody*> restingBodies;   // those of islands that fell asleep in the step
    std::vector<btPersistentManifold*> manifolds;  // the awake islands' contacts, island by island
    struct Island {
        size_t firstMember, endMember, firstManifold, endManifold;
    };
    std::vector<Island> islands;               // the awake ones, in the order they were found
    std::vector<btCollisionObject*> batchBodies;
    std::vector<btPersistentManifold*> batchManifolds;
    btManifoldArray pairManifolds;
    std::vector<btRigidBody*> awake;
    StartListener startListener = nullptr;
    void* startOwner = nullptr;
    FinishListener finishListener = nullptr;
    AheadListener finishAhead = nullptr;
    void* finishOwner = nullptr;
    // Island tags at or above this were given in this step; they mark objects already visited.
    int islandBase = 0;
    int nextIsland = 0;
};

}  // namespace forge
