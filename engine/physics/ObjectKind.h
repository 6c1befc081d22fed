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

}  // namespace forge
