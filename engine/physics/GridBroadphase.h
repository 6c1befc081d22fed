#pragma once
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace forge {

// A broadphase on a uniform grid of cubic cells kept in a hash table: an object's bounds sit in
// the few cells they cover, and an object that moved looks for partners in those cells only.
// Its cost per moved object does not grow with the number of objects, where a bounding-volume
// tree walks one level per doubling (with a cache miss at each) for every object that leaves
// its bounds, which falling or fast bodies do every few steps.
//
// The pairs it reports, and the steps they come and go at, follow the rules of Bullet's tree
// broadphase as the engine configures it (pairs found once per step, after all bounds moved):
// - An object that moved keeps "fat" bounds, its exact bounds grown by a margin, and refreshes
//   them only when its exact bounds leave them; an object that jumps clear of its fat bounds,
//   or starts to move after resting, takes its exact bounds for one update.
// - An object not updated for a whole step counts as resting: its bounds shrink to the exact
//   ones, and pairs are looked for only between objects of which at least one moves.
// - A pair is made as soon as the two bounds touch; it is dropped only when a sweep finds the
//   bounds apart. The sweep runs on steps where something moved, left or came to rest, and
//   looks at a window of the pair array that goes round it (a tenth of the pairs, or as many as
//   the step found overlapping, whichever is more), so a pair whose bounds parted may live on
//   for a few steps.
// - Collision filter groups and masks are the pair cache's to check, as with the tree.
// Because cells, not a tree, are walked, pairs are found in another order than the tree's: the
// pair array holds the same pairs in another order, which changes the narrow phase's order.
//
// The search looks in each cell with a moving member once, for all its members: a crowd of
// moving soldiers in a cell costs each pair once. Objects that would cover many cells (the
// ground, a road, long walls) are kept in a list of their own instead and tested against each
// moving object directly: there are few of them, and a moving one among them tests all objects.
//
// Ray and box queries report the objects whose bounds (fat while moving) the ray or box meets,
// as the tree does; the order differs.
//
// Proxies, cells and their member lists are reused once freed: objects that come and go and move
// between cells allocate nothing once the tables have grown.
class GridBroadphase final : public btBroadphaseInterface {
public:
    // The pair cache is the caller's; without one the broadphase keeps a hashed cache of its own.
    explicit GridBroadphase(btOverlappingPairCache* pairCache = nullptr, float cellSize = kDefaultCellSize);
    ~GridBroadphase() override;
    GridBroadphase(const GridBroadphase&) = delete;
    GridBroadphase& operator=(const GridBroadphase&) = delete;

    // Boxes, soldiers and bullets are a metre or two: a cell holds a few of them, and each
    // covers one to eight cells.
    static constexpr float kDefaultCellSize = 4.0f;
    // What moving bounds are grown by when they are refreshed (the tree's default margin).
    static constexpr float kMargin = 0.05f;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs; }
    // The union of all bounds (fat ones while moving); zero when empty.
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    // With no proxy left, starts afresh: ids count from one again, as after construction.
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

    // The bounds pairs are found with: fat while the object moves, exact once it rests.
    void GetPairBounds(const btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const;
    // Whether the object counts as moving (it was updated in this step or the one before).
    bool IsMoving(const btBroadphaseProxy* proxy) const;
    // How many objects are in the list of those too big for the cells.
    size_t LargeCount() const { return large.size(); }

private:
    struct Proxy;
    struct Cell;
    struct Near;
    struct CellRange {
        int lo[3] = {0, 0, 0};
        int hi[3] = {-1, -1, -1};
        bool operator==(const CellRange&) const = default;
    };

    static Proxy& Of(btBroadphaseProxy* proxy);
    static const Proxy& Of(const btBroadphaseProxy* proxy);

    // The cells [lo, hi] covers and how many (infinite for bounds that are not finite).
    CellRange RangeOf(const btVector3& lo, const btVector3& hi, double& count) const;
    void Place(Proxy& p);      // into its cells or the large list, from its bounds
    void Unplace(Proxy& p);    // out of them
    void Replace(Proxy& p);    // after its bounds changed
    void SetBounds(Proxy& p, const btVector3& lo, const btVector3& hi);
    void StartMoving(Proxy& p);
    void StopMoving(Proxy& p);

    // The pairs of one moving proxy: those in its cells, and with the large ones.
    void FindPairsOf(Proxy& p);
    void FindPairsIn(const Cell& c, int x, int y, int z);
    void Found(Proxy& a, Proxy& b);
    void SweepPairs(btDispatcher* dispatcher);

    // Calls `visit` once for each proxy whose bounds meet [lo, hi] in the cells, plus all large
    // proxies (for the caller to test).
    template <class Visit>
    void ForEachNear(const btVector3& lo, const btVector3& hi, Visit&& visit);
    // Calls `visit` once for each member of the cells in `r` not yet seen under stamp `now`,
    // and marks it seen.
    template <class Visit>
    void VisitCells(const CellRange& r, uint32_t now, Visit&& visit);
    uint32_t NextStamp();

    // ---- the cell table: open addressing, linear probing, at most half full ----
    static uint64_t Key(int x, int y, int z);
    size_t Home(uint64_t key) const;
    Cell* FindCell(uint64_t key);
    Cell& ObtainCell(uint64_t key);
    void EraseCell(uint64_t key);
    void AddMember(uint64_t key, Proxy* p);
    void RemoveMember(uint64_t key, Proxy* p);
    Proxy* Member(const Cell& c, int i) const;

    btOverlappingPairCache* pairs;
    std::unique_ptr<btOverlappingPairCache> ownPairs;
    float cellSize;
    float inverseCell;

    std::deque<Proxy> store;      // stable addresses, freed ones reused
    std::vector<Proxy*> spare;
    std::vector<Proxy*> all;      // every live proxy
    std::vector<Proxy*> moving;   // the moving ones
    std::vector<Proxy*> large;    // those kept out of the cells
    std::vector<Cell> cells;
    size_t cellsUsed = 0;
    std::vector<std::vector<Proxy*>> overflow;  // members past a cell's inline ones
    std::vector<int> freeOverflow;
    std::vector<Near> nearby;  // a cell's members while its pairs are looked for
    uint32_t search = 0;       // pair searches, as the cells remember them

    uint64_t steps = 0;  // pair searches done
    int lastId = 0;
    int newPairs = 1;    // overlaps found by the last search, plus one: the sweep's least window
    int sweepAt = 0;     // where the next sweep of the pair array starts
    bool needSweep = true;
    uint32_t stamp = 0;  // per query, so a proxy in several cells is reported once
    mutable bool boundsValid = false;
    mutable btVector3 boundsLo{0, 0, 0}, boundsHi{0, 0, 0};
};

}  // namespace forge
