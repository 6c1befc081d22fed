#pragma once
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace forge {

// Bullet's dispatcher, minus the narrow phase between two solid shapes that cannot move each
// other (static, transform-moved or kinematic on both sides): they would yield no response and
// no contact the game hears of, and soldiers walking in formation would pay for it every step.
// Layer filtering stays in the broadphase (filter groups and masks), not here.
//
// It also notes what a step changed, so that the contact tracker reads only that:
//   - the manifolds with points of the pairs the narrow phase ran on (the others keep last
//     step's points),
//   - the objects of ours that were awake when the pairs were gone through (by number, see
//     ObjectKind.h): every pair of such an object that still exists was looked at,
//   - the pairs whose manifolds went away since the last read (an object left the world, or the
//     broadphase dropped the pair).
class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* configuration);

    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    // Starts the notes of a step; `objects` is the count of object numbers in use.
    void BeginStep(uint32_t objects);
    // Ends them once the tracker has read them, and forgets the pairs gone.
    void EndStep() {
        noting = false;
        released.clear();
        ++reading;
    }

    const btManifoldArray& Looked() const { return looked; }
    bool AwakeInStep(uint32_t number) const { return number < awakeStep.size() && awakeStep[number] == step; }
    // Whether the manifolds between these two objects, of numbers `na` and `nb` (ObjectKind.h),
    // went away since the tracker last read.
    bool Released(const btCollisionObject* a, const btCollisionObject* b, uint32_t na, uint32_t nb) const;
    bool AnyReleased() const { return !released.empty(); }
    // Whether any of our objects with a pair was awake in this step.
    bool AnyAwake() const { return anyAwake; }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void NoteAwake(const btCollisionObject& object);

    btManifoldArray looked;
    std::vector<uint64_t> awakeStep;  // by object number: the step it was last seen awake in
    uint64_t step = 0;
    bool noting = false;  // between BeginStep and EndStep
    bool anyAwake = false;
    using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;  // lower address first
    mutable std::vector<ObjectPair> released;
    mutable bool releasedSorted = true;
    // By object number: the read (counted by EndStep) in which the object last lost a manifold.
    // A step of a fight releases the manifolds of every bullet that hit, and the few pairs looked
    // up are mostly of other objects: the marks answer those without sorting the list.
    std::vector<uint64_t> releasedIn;
    uint64_t reading = 1;
};

}  // namespace forge
