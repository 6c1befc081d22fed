#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

namespace forge {

// What a Bullet collision object's user pointer holds, told by its user index.
enum ObjectKind : int {
    kAloneObject = 1,  // a Collider with a Bullet object of its own
    kBodyObject = 2,   // a Rigidbody, whose compound children are its solid colliders
};

// An alone object also carries its collider's creation index in user indices 2 (high half) and
// 3 (low half), so the contacts are sorted without reaching into the colliders.
inline void SetCreationKey(btCollisionObject& o, uint64_t key) {
    o.setUserIndex2(static_cast<int>(static_cast<uint32_t>(key >> 32)));
    o.setUserIndex3(static_cast<int>(static_cast<uint32_t>(key)));
}
inline uint64_t CreationKey(const btCollisionObject& o) {
    return (uint64_t(static_cast<uint32_t>(o.getUserIndex2())) << 32) | static_cast<uint32_t>(o.getUserIndex3());
}

// A body object carries in user indices 2 and 3 whether no component hears any of its solids,
// and the contact tracker's listener epoch that answer holds for. Bullet starts both at -1, and
// an epoch that meets it by wrapping round reads as heard, which only costs a closer look.
inline void SetBodyQuiet(btCollisionObject& o, bool quiet, int epoch) {
    o.setUserIndex2(quiet ? 1 : 0);
    o.setUserIndex3(epoch);
}
inline bool BodyQuiet(const btCollisionObject& o) { return o.getUserIndex2() == 1; }

}  // namespace forge
