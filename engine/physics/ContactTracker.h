#pragma once
#include <LinearMath/btAlignedObjectArray.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class btCollisionObject;
class btOverlappingPairCache;
class btPersistentManifold;

namespace forge {

class Collider;
class Component;
class ContactDispatcher;
class GameObject;
struct Collision;

// Turns the contacts Bullet found in a step into enter / stay / exit calls.
//
// After each step Collect reads the manifolds the narrow phase ran on: a pair touches when one
// of its points is within a millimetre (triggers: shapes that just touch count, however the
// distance rounds) or within a small slop (solid pairs, so resting bodies do not flicker). The
// pairs are sorted by the colliders' creation indices and compared with the last step's, which
// yields the calls in a fixed order. A pair the narrow phase did not look at (both sides
// asleep) touches as it did and is carried over from the step's marks alone (see
// ContactDispatcher), so what a step costs here follows what moved or woke. Dispatch then makes them, checking before every call that
// both colliders still exist and the pair has not ended meanwhile: a callback may deactivate
// or destroy the other side.
//
// Trigger pairs (at least one trigger) call OnTrigger*; solid pairs call OnCollision* and need a
// dynamic body on one side. Each side's calls go to every enabled component of the collider's
// object and, for a collider on a child of its body, of the body's object too.
class ContactTracker {
public:
    ContactTracker();
    ~ContactTracker();

    void Collect(ContactDispatcher& dispatcher, btOverlappingPairCache& pairs);
    void Dispatch();
    // Ends every contact of `collider` with an exit now (it leaves the physics world).
    void EndContactsOf(Collider& collider);
    size_t ActiveCount() const { return activeCount; }
    // Who hears contacts may have changed (components added or removed).
    void ListenersChanged() {
        ++listenerEpoch;
        touched = true;
    }
    // The collider is about to join or leave the Bullet world or a body, or has just done so.
    void PlacementChanged(Collider& collider);

    static Collider* Resolve(const btCollisionObject* object, int childIndex);

private:
    enum class Phase : uint8_t { Enter, Stay, Exit };

    struct RawPoint {
        Vector3 onA, onB;  // world points on each surface
        Vector3 normal;    // from b towards a
        float distance;
    };
    struct Found {
        uint64_t ka, kb;   // creation indices, ka < kb
        Collider* a;
        Collider* b;
        const btCollisionObject* oa;  // the Bullet objects of the manifold, a's and b's
        const btCollisionObject* ob;
        uint32_t firstPoint, pointCount;
        bool trigger;
    };
    struct Pair {
        uint64_t ka, kb;
        Collider* a;  // live while the pair is not dead: a leaving collider ends its pairs
        Collider* b;
        // The Bullet objects it was last seen between, valid while the listener epoch is the
        // one recorded (a placement change of either collider clears it).
        const btCollisionObject* oa;
        const btCollisionObject* ob;
        uint32_t na, nb;  // their numbers (ObjectKind.h)
        uint32_t epoch;
        bool trigger;
        bool quiet;  // nobody hears its stay, as of `epoch`: none is queued
        bool enteredA, enteredB;  // enter delivered to that side
        bool dead;
    };
    struct Ended {
        Ref<Collider> a, b;
        bool trigger, enteredA, enteredB;
    };
    struct Event {
        Ref<Collider> a, b;
        uint32_t pair;  // index in `active` (enter and stay)
        uint32_t firstPoint, pointCount;
        Phase phase;
        bool trigger;
        // Where the colliders were at Collect, for prefetching only: nothing is freed before the
        // end of the frame, but the calls go through the Refs.
        const Collider* hintA;
        const Collider* hintB;
    };

    // Builds `bySecond` if `active` changed since it was last built.
    void IndexBySecond();
    template <class F>
    void ForEachPairOf(Collider& collider, F&& f);
    void AddFound(std::vector<Found>& into, std::vector<RawPoint>& pointsInto, Collider* c0, uint64_t k0, Collider* c1,
                  uint64_t k1, bool trigger, const RawPoint* point);
    // The touching pairs of one manifold.
    void Read(const btPersistentManifold& m, std::vector<Found>& into, std::vector<RawPoint>& pointsInto);
    void Merge();
    void Diff(const ContactDispatcher& dispatcher, btOverlappingPairCache& pairs);
    // Keeps a pair the narrow phase did not look at in this step, with its stay; false if it
    // ended instead.
    // `p` is the kept copy, at `index` in the list being built.
    bool Carry(Pair& p, const ContactDispatcher& dispatcher, btOverlappingPairCache& pairs, uint32_t index);
    // Appends the touching points of the pair to `eventPoints` from its manifolds; their count.
    uint32_t ReadPoints(const Pair& p, btOverlappingPairCache& pairs);
    // The Bullet object a collider is in now, if it is in the Bullet world.
    static const btCollisionObject* ObjectOf(const Collider& c);
    void Deliver(Phase phase, bool trigger, Collider& self, Collider& other, const Event* event, bool selfIsA,
                 bool leaving);
    void Call(GameObject& object, const std::vector<Component*>& listeners, Phase phase, bool trigger, Collider& other,
              Collision* collision, bool leaving);
    // The enabled-or-not components of an object that override a contact hook.
    static void Warm(const Collider* c, int stage);
    static const std::vector<Component*>& Listeners(GameObject& object, std::vector<Component*>& cache, bool& valid);
    // The contact hooks overridden by the components (enabled or not) of the collider's
    // object and of its body's, remembered until the listeners next change.
    uint32_t HeardHooks(Collider& c) const;
    // Nobody hears the collider's contacts.
    bool Quiet(Collider& c) const { return HeardHooks(c) == 0; }
    // The hook bit (HookBits) of a call of this phase and kind.
    static uint32_t HookOf(Phase phase, bool trigger);
    // Nobody on either side hears the stay of a pair of this kind: it is tracked for its enter
    // and exit, and no stay is queued for it.
    bool StayUnheard(Collider& a, Collider& b, bool trigger) const;
    // Someone on either side hears the exit of a pair of this kind; an exit nobody hears is
    // not delivered (the pair ends all the same). Asked when the exit is due, so a listener
    // added by an earlier callback of the same step hears it.
    bool ExitHeard(Collider& a, Collider& b, bool trigger) const;
    void FillCollision(Collision& c, Collider& self, Collider& other, const Event* event, bool selfIsA) const;

    const btCollisionObject* objects[2] = {nullptr, nullptr};  // of the manifold being read
    std::vector<Found> found;
    // Merge's sort keys, and the merged pairs when the found ones came out of order.
    struct FoundKey {
        uint64_t ka, kb;
        uint32_t firstPoint, at;
    };
    std::vector<FoundKey> order;
    std::vector<Found> merged;
    std::vector<RawPoint> points;        // of the found solid pairs
    std::vector<RawPoint> eventPoints;   // merged per pair, for this step's events
    std::vector<Pair> active;            // sorted by (ka, kb); dead ones dropped at the next Collect
    std::vector<Pair> next;
    std::vector<Event> events;
    // Indices into `active` sorted by the second collider, valid until `active` next changes.
    // It is built only once a few look-ups have walked the list's second keys since that
    // change: a step that hides a handful of bullets walks them for each, a burst or a big
    // destroy sorts the list once.
    std::vector<uint32_t> bySecond;
    bool bySecondValid = false;
    size_t walksOfActive = 0;
    std::vector<uint64_t> secondKeys;  // of `active`, in its order, made by the first walk
    std::vector<Ended> ended;
    // Scratch of ReadPoints.
    std::vector<Found> lateFound;
    std::vector<RawPoint> latePoints;
    btAlignedObjectArray<btPersistentManifold*> pairManifolds;  // exits of EndContactsOf being delivered, one stretch per call
    std::vector<std::unique_ptr<Collision>> collisions;  // one per nesting depth of Deliver
    size_t collisionDepth = 0;
    uint32_t listenerEpoch = 1;
    // Since the last walk of the pairs: some were ended or made stale, or the listeners changed.
    bool touched = false;
    size_t noisy = 0;  // pairs kept at the last walk that have a stay to deliver
    size_t activeCount = 0;
};

}  // namespace forge
