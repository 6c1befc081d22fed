#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

namespace forge {

// Bullet's hashed pair cache that also keeps, for each object, the objects it has a pair with.
// Bullet itself can only find an object's pairs by walking every pair in the world, which makes
// each step walk all of them (dispatch, islands) and each removal of a body walk them twice.
// With the partners at hand a step visits only the pairs of the objects that are awake, and a
// body leaves in time proportional to its own pairs.
//
// The pairs, their order in the array and every change made to them are those of the plain
// hashed cache: an object's pairs are removed or cleaned in the order its array walk would
// meet them, so the dispatcher's manifolds come and go in the same order as well.
//
// An object's partner list is found from its proxy through a small open-addressing table:
// Bullet's objects have no field to spare. Lists and table entries are reused, so pairs that
// come and go allocate nothing once the tables have grown.
class PairGraph final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The proxies `proxy` has a pair with (empty if none), valid until the pairs change.
    const std::vector<btBroadphaseProxy*>& Partners(const btBroadphaseProxy* proxy) const;

private:
    void Link(btBroadphaseProxy* from, btBroadphaseProxy* to);
    void Unlink(btBroadphaseProxy* from, btBroadphaseProxy* to);
    // Indices in the pair array of `proxy`'s pairs, in `indices`.
    void PairIndices(btBroadphaseProxy* proxy);

    // The proxy -> list slot table (linear probing; an empty entry has no key).
    struct Entry {
        const btBroadphaseProxy* proxy = nullptr;
        int slot = -1;
    };
    size_t Home(const btBroadphaseProxy* proxy) const;
    int FindSlot(const btBroadphaseProxy* proxy) const;
    void InsertSlot(const btBroadphaseProxy* proxy, int slot);
    void EraseSlot(const btBroadphaseProxy* proxy);

    std::vector<Entry> table;
    size_t used = 0;
    std::vector<std::vector<btBroadphaseProxy*>> lists;  // slots, reused with their capacity
    std::vector<int> freeSlots;
    std::vector<int> indices;
    const std::vector<btBroadphaseProxy*> none{};
};

}  // namespace forge
