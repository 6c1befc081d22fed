#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SharedShapes.h"

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btVector3;
class btCollisionConfiguration;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btTransform;

namespace forge {

class Collider;
class ContactDispatcher;
class PairGraph;
class DynamicsWorld;
class ContactTracker;
class Rigidbody;

// The World's Bullet world. Each fixed step it
//   1. picks up transforms moved by hand (Transform::Version),
//   2. applies pending changes: colliders enabled, reparented or reshaped, layers changed,
//      bodies made or rebuilt,
//   3. steps Bullet once by the step length (no substeps, no interpolation),
//   4. writes the poses of moving bodies back to their objects,
//   5. reads the contacts from the dispatcher's manifolds and calls enter / stay / exit.
//
// Only objects that moved are woken for the narrow phase, and Bullet recomputes the bounds of
// awake objects only (forceUpdateAllAabbs is off), so static colliders cost one version check
// per step. Disabled colliders and inactive objects are not in the Bullet world at all: a pool
// of parked copies costs nothing. The layer matrix becomes each object's filter mask (its
// layer bit is the group); a body's solid colliders collide with the layer of the body's
// object.
//
// Contacts of a collider that is disabled, or whose object is deactivated, end at once, inside
// that OnDisable, with an exit to the other side; a collider or body queued for destroy (alone
// or with an object up its parents) leaves the same way inside the Destroy call, so it touches,
// triggers and stops rays no more for the rest of its last frame (the leaving side, on its way
// out, hears nothing; a collider merely disabled on a live object lets its object hear it). A
// collider that shrinks to no volume or moves apart ends its contacts in the next step's
// dispatch.
class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- WorldSystem ------------------------------------------------------------------------
    void FixedStep() override;
    void HierarchyChanged(GameObject& root) override;
    void LayerChanged(GameObject& object) override;
    void DestroyQueued(GameObject& root) override;
    void DestroyQueued(Component& component) override;
    void ComponentsChanged(GameObject& object) override;
    void Audit(std::vector<std::string>& out) const override;
    uint64_t StateHash() const override;

    // ---- settings ---------------------------------------------------------------------------
    Vector3 gravity() const { return gravityValue; }
    void SetGravity(const Vector3& value);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // ---- queries (see Physics) --------------------------------------------------------------
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                 RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       LayerMask layerMask);

    // Applies pending changes to Bullet now. Steps and queries do it themselves.
    void Flush();

    // ---- figures and the layer underneath, for tests, tools and benchmarks -----------------
    size_t ColliderCount() const { return colliders.size(); }
    size_t BodyCount() const { return bodies.size(); }
    size_t ContactCount() const;
    uint64_t StepCount() const { return stepIndex; }
    btDiscreteDynamicsWorld& bulletWorld() { return *dynamics; }

private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& c);
    void Unregister(Collider& c);
    // Takes a collider or body that is queued for destroy out of the Bullet world now, ending
    // its contacts as a disable does; it never comes back.
    void Retire(Collider& c);
    void Retire(Rigidbody& b);
    void Drop(Collider& c);
    void MarkDirty(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void MarkDirty(Rigidbody& b, bool reshape = false);
    // A Bullet body's place in `bodies` (kept in its second user index while registered).
    static size_t Slot(const btRigidBody& rb);

    void Place(Collider& c);
    // Gives an alone collider that stays as it is placed the shape its size now asks for; false
    // (nothing done) when it must be taken out and placed afresh instead.
    bool Reshape(Collider& c, const Rigidbody* b, const Vector3& scale);
    void Unplace(Collider& c);
    void Rebuild(Rigidbody& b);
    void BuildBodyShape(Rigidbody& b);
    static std::unique_ptr<btCompoundShape> MakeCompound(const Rigidbody& b);
    static btCollisionShape* BodyShape(const Rigidbody& b);
    static btVector3 BodyInertia(const Rigidbody& b, float mass);
    void SplitSingleShape(Rigidbody& b);
    void ApplyBodySettings(Rigidbody& b);
    void ApplyDamping(Rigidbody& b);
    Rigidbody* FindBody(const Collider& c) const;
    void ChildPose(const Collider& c, const Rigidbody& b, Vector3& position, Quaternion& rotation) const;
    // World pose of a collider's shape, and the absolute lossy scale it is built for.
    btTransform AlonePose(const Collider& c, Vector3& scale) const;
    btTransform BodyPose(const Rigidbody& b) const;

    // Numbers of Bullet objects (ObjectKind.h), dense, reused once given back.
    uint32_t TakeNumber();
    void GiveNumber(btCollisionObject& object);

    void SyncColliders();
    void SyncBodies();
    void SyncBody(Rigidbody& b);
    // Tells the Bullet world of a body that may be awake at the next step's start.
    void NoteAwake(Rigidbody& b);
    // The Bullet world stepped; it must hear of every object woken between steps.
    DynamicsWorld& LeanWorld();
    // The velocity a body had as the step last run (or the coming one) started; zero if it
    // was asleep then. Contacts report it as the bodies' relative velocity.
    Vector3 StartVelocity(const Rigidbody& b) const;
    uint32_t& BodyVersion(const Rigidbody& b);
    // What the body at `slot` starts the step from: awake or not, and its velocity (for
    // Collision).
    void NoteStart(size_t slot, const btRigidBody& rb);
    // Told by the Bullet world of each body awake at the start of a step (see DynamicsWorld).
    static void BodyStarts(void* self, btRigidBody& body);
    // Asks for what a step reads beside the body at `slot` (stage 0), then its transform
    // (stage 1), ahead of a walk.
    void Warm(size_t slot, int stage) const;
    // Wakes the dynamic bodies near a solid that is about to leave, so nothing sleeps on air.
    void WakeBodiesAround(const btCollisionObject& object);
    void Wake(Collider& c);
    void Unwake(Collider& c);
    void SettleAwake();
    // Told by the Bullet world of each body a step finished (see DynamicsWorld).
    static void BodyFinished(void* self, btRigidBody& body);
    // Asks for what BodyFinished reads of a body (see DynamicsWorld::AheadListener).
    static void BodyAhead(void* self, const btRigidBody& body, int stage);
    // How many objects up its parents carry a body of this world.
    int BodiesAbove(const Transform& t) const;
    void ListToWrite(size_t slot);
    void WritePose(size_t slot, const btRigidBody& rb);
    void WriteBack();

    World& world;
    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<ContactDispatcher> dispatcher;
    std::unique_ptr<PairGraph> pairCache;  // outlives the broadphase, which does not own it
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<ContactTracker> contacts;
    LayerMatrix layers;
    SharedShapes shapes;
    Vector3 gravityValue{0, -9.81f, 0};

    // A registered collider (enabled, on an active object) beside its transform and the
    // transform version Bullet last saw: the per-step scan reads one transform per collider
    // and nothing else. A body's compound children are watched through their body.
    struct Watch {
        Transform* tf;
        Collider* collider;
        uint32_t version;
        bool child;
    };
    std::vector<Watch> colliders;
    std::vector<Rigidbody*> bodies;    // registered
    // Beside each registered body (same index): its transform, the transform version Bullet
    // last saw, and whether that version alone tells a move (its shapes are on its own object).
    struct BodyWatch {
        Transform* tf;
        uint32_t version;
        bool plain;
    };
    std::vector<BodyWatch> bodyWatch;
    // What a step reads and writes of each registered body (same index again), in one small
    // record: a step over thousands of awake bodies touches this, their transforms and their
    // Bullet bodies, and nothing of the Rigidbody components. The kinematic flag and the
    // centre of mass are copies, made as the body is rebuilt (changing either rebuilds it).
    struct BodyStep {
        uint64_t noteStep = ~uint64_t(0);   // step whose start it was last noted for
        uint64_t writeStep = ~uint64_t(0);  // step whose write-back list holds it (or that wrote it)
        Vector3 velocity{0, 0, 0};          // as the step it was noted for started
        int writeSlot = -1;                 // its place in the write-back list, if it is in it
        Vector3 centerOfMass{0, 0, 0};
        bool kinematic = false;
        bool awake = false;                 // awake as the step it was noted for started
    };
    std::vector<BodyStep> steps;
    // Bodies to write back after a step: awake before it (noted at the sync) or after it (told
    // by Bullet), each once (by its writeStep), written after the bodies above them and
    // otherwise in the order of `bodies`. Each is kept beside its index in `bodies`; one
    // written already, or gone, is left without its body.
    struct WriteEntry {
        int index;
        int depth;  // bodies above it, found at the write-back
        Rigidbody* body;
    };
    std::vector<WriteEntry> toWrite;
    // Alone objects awake, each with the step it was last woken for; kept apart from the
    // colliders so settling them reads one small array.
    struct Awake {
        Collider* collider;
        uint64_t step;
    };
    std::vector<Awake> awake;
    std::vector<Collider*> moved;  // scratch of SyncColliders
    std::vector<Ref<Collider>> dirtyColliders;
    std::vector<Ref<Rigidbody>> dirtyBodies;
    // Counts the steps run; objects are woken for step number `stepIndex` (the next one).
    uint64_t stepIndex = 0;
    uint32_t numbers = 0;  // numbers handed out so far
    std::vector<uint32_t> freeNumbers;
    float dampingStep = 0;  // step length the bodies' damping was computed for
    bool flushing = false;
};

}  // namespace forge
