#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

namespace forge {

// What a Bullet collision object's user pointer holds, told by the low bits of its user index.
enum ObjectKind : int {
    kAloneObject = 1,  // a Collider with a Bullet object of its own
    kBodyObject = 2,   // a Rigidbody, whose compound children are its solid colliders
};

// The rest of the user index is the object's number in the physics world: small, dense and
// kept for the object's life, so per-object marks of a step live in one array that the contact
// tracker reads without reaching into the objects themselves.
constexpr int kKindBits = 2;
constexpr uint32_t kNoNumber = (1u << (31 - kKindBits)) - 1;  // given back; marks nothing
inline void SetKindAndNumber(btCollisionObject& o, ObjectKind kind, uint32_t number) {
    o.setUserIndex(static_cast<int>((number << kKindBits) | static_cast<uint32_t>(kind)));
}
inline int Kind(const btCollisionObject& o) { return o.getUserIndex() & ((1 << kKindBits) - 1); }
inline uint32_t Number(const btCollisionObject& o) {
    return static_cast<uint32_t>(o.getUserIndex()) >> kKindBits;
}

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
