#include "engine/physics/ContactDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "engine/physics/ObjectKind.h"

namespace forge {

namespace {

std::pair<const btCollisionObject*, const btCollisionObject*> Ordered(const btCollisionObject* a,
                                                                      const btCollisionObject* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    setNearCallback(&ContactDispatcher::NearCallback);
}

bool ContactDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!btCollisionDispatcher::needsCollision(body0, body1)) return false;
    bool solidPair = body0->hasContactResponse() && body1->hasContactResponse();
    return !(solidPair && body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject());
}

void ContactDispatcher::releaseManifold(btPersistentManifold* manifold) {
    // A manifold without points names no pair the tracker keeps (points go only when the narrow
    // phase runs on the pair, which resolves it anyway).
    if (manifold->getNumContacts() > 0) {
        released.push_back(Ordered(manifold->getBody0(), manifold->getBody1()));
        releasedSorted = false;
        for (const btCollisionObject* o : {manifold->getBody0(), manifold->getBody1()}) {
            const uint32_t number = Number(*o);
            if (number == kNoNumber) continue;  // marks nothing: looked up in the list instead
            if (number >= releasedIn.size()) releasedIn.resize(number + 1, 0);
            releasedIn[number] = reading;
        }
    }
    btCollisionDispatcher::releaseManifold(manifold);
}

void ContactDispatcher::BeginStep(uint32_t objects) {
    ++step;
    noting = true;
    anyAwake = false;
    if (awakeStep.size() < objects) awakeStep.resize(objects, 0);
    looked.resize(0);
}

bool ContactDispatcher::Released(const btCollisionObject* a, const btCollisionObject* b, uint32_t na,
                                 uint32_t nb) const {
    if (released.empty()) return false;
    // Both objects must have lost a manifold. A number given back and taken again may be marked
    // for the object that had it before: the list decides then.
    auto marked = [this](uint32_t n) { return n == kNoNumber || (n < releasedIn.size() && releasedIn[n] == reading); };
    if (!marked(na) || !marked(nb)) return false;
    if (!releasedSorted) {
        std::sort(released.begin(), released.end());
        releasedSorted = true;
    }
    return std::binary_search(released.begin(), released.end(), Ordered(a, b));
}

void ContactDispatcher::NoteAwake(const btCollisionObject& object) {
    if (!object.isActive()) return;
    int kind = Kind(object);
    if (kind != kAloneObject && kind != kBodyObject) return;
    uint32_t number = Number(object);
    if (number < awakeStep.size()) awakeStep[number] = step;
    anyAwake = true;
}

void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    auto& self = static_cast<ContactDispatcher&>(dispatcher);
    if (!self.noting) {  // Bullet's world stepped by someone else than the physics world
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Two sleepers, the most common pair of a level at rest: nothing to note or look at.
    if (!o0->isActive() && !o1->isActive()) return;
    // Noted whether or not this pair is looked at: what matters is that the object was awake.
    self.NoteAwake(*o0);
    self.NoteAwake(*o1);
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    // Also when the pair was skipped (a trigger and its own body, two shapes that cannot move
    // each other): its manifold then yields no contact the tracker keeps.
    if (!pair.m_algorithm) return;
    const int from = self.looked.size();
    pair.m_algorithm->getAllContactManifolds(self.looked);
    // Only manifolds with points name a touching pair, and the tracker reads nothing of the
    // others: they are dropped while still in the cache. A bullet's bounds overlap more
    // soldiers than its shape touches.
    int kept = from;
    for (int i = from; i < self.looked.size(); ++i)
        if (self.looked[i]->getNumContacts() > 0) self.looked[kept++] = self.looked[i];
    self.looked.resize(kept);
}

}  // namespace forge
