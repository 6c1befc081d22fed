// The grid broadphase against Bullet's tree broadphase set up as the engine used it: both are
// fed the same objects, moves and removals, and must report the same pairs at the same steps.
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/GridBroadphase.h"
#include "engine/physics/PairGraph.h"

namespace physicstest {
namespace {

using forge::GridBroadphase;
using forge::PairGraph;

using IdPair = std::pair<int, int>;

struct Box {
    btVector3 lo, hi;
};

// btVector3's == also compares the unused fourth lane.
bool Same(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

Box Around(const btVector3& centre, const btVector3& half) { return {centre - half, centre + half}; }

bool Touch(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return alo.x() <= bhi.x() && ahi.x() >= blo.x() && alo.y() <= bhi.y() && ahi.y() >= blo.y() && alo.z() <= bhi.z() &&
           ahi.z() >= blo.z();
}

std::vector<IdPair> InOrder(btOverlappingPairCache& cache) {
    std::vector<IdPair> out;
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) out.push_back({pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId});
    return out;
}

// The same objects in both broadphases, at the same index in `tree` and `grid`.
struct Both {
    PairGraph treePairs, gridPairs;
    btDbvtBroadphase tree{&treePairs};
    GridBroadphase grid;
    std::vector<btBroadphaseProxy*> t, g;

    explicit Both(float cellSize = GridBroadphase::kDefaultCellSize) : grid(&gridPairs, cellSize) {
        tree.m_deferedcollide = true;
        tree.m_sets[0].m_lkhd = 0;
    }
    ~Both() {
        while (!t.empty()) Remove(t.size() - 1);
    }
    size_t Add(const Box& b, int group = 1, int mask = -1) {
        t.push_back(tree.createProxy(b.lo, b.hi, 0, nullptr, group, mask, nullptr));
        g.push_back(grid.createProxy(b.lo, b.hi, 0, nullptr, group, mask, nullptr));
        return t.size() - 1;
    }
    void Move(size_t i, const Box& b) {
        tree.setAabb(t[i], b.lo, b.hi, nullptr);
        grid.setAabb(g[i], b.lo, b.hi, nullptr);
    }
    void Remove(size_t i) {
        tree.destroyProxy(t[i], nullptr);
        grid.destroyProxy(g[i], nullptr);
        t[i] = t.back();
        g[i] = g.back();
        t.pop_back();
        g.pop_back();
    }
    void Step() {
        tree.calculateOverlappingPairs(nullptr);
        grid.calculateOverlappingPairs(nullptr);
    }

    // What the tree pairs with: the leaf's bounds, and whether it is among the moving ones.
    static const btDbvtAabbMm& TreeBounds(btBroadphaseProxy* p) { return static_cast<btDbvtProxy*>(p)->leaf->volume; }
    static bool TreeMoving(btBroadphaseProxy* p) { return static_cast<btDbvtProxy*>(p)->stage != btDbvtBroadphase::STAGECOUNT; }

    // Each object's ids, pair bounds and moving state are the same on both sides.
    void ExpectSameObjects(int step) {
        for (size_t i = 0; i < t.size(); ++i) {
            ASSERT_EQ(t[i]->m_uniqueId, g[i]->m_uniqueId);
            btVector3 lo, hi;
            grid.GetPairBounds(g[i], lo, hi);
            const btDbvtAabbMm& v = TreeBounds(t[i]);
            ASSERT_TRUE(Same(lo, v.Mins()) && Same(hi, v.Maxs())) << "object " << t[i]->m_uniqueId << " at step " << step;
            ASSERT_EQ(grid.IsMoving(g[i]), TreeMoving(t[i])) << "object " << t[i]->m_uniqueId << " at step " << step;
        }
    }

    // Every pair of objects whose pair bounds touch and whose filters let them meet, by id.
    std::set<IdPair> Touching() {
        std::set<IdPair> out;
        for (size_t i = 0; i < g.size(); ++i)
            for (size_t j = i + 1; j < g.size(); ++j) {
                btBroadphaseProxy* a = g[i];
                btBroadphaseProxy* b = g[j];
                if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
                    continue;
                btVector3 alo, ahi, blo, bhi;
                grid.GetPairBounds(a, alo, ahi);
                grid.GetPairBounds(b, blo, bhi);
                if (Touch(alo, ahi, blo, bhi)) out.insert(std::minmax(a->m_uniqueId, b->m_uniqueId));
            }
        return out;
    }
};

// ---- the pairs -------------------------------------------------------------------------------

// Lanes of posts with one runner each; each step moves, adds or removes one object, so that at
// most one pair is new in a step and both broadphases build their pair arrays in the same
// order. Then every pair comes and goes at the same step and in the same place of the array,
// the late removal of pairs whose bounds parted included. A floor under everything that only
// posts pair with (and a wall only runners do) is one of the large objects.
TEST(GridBroadphase, MakesAndDropsEveryPairAtTheTreesStepsAndPlaces) {
    ASSERT_EQ(gDbvtMargin, GridBroadphase::kMargin);
    Both both;
    ASSERT_EQ(both.tree.m_prediction, 0.0f);  // the moving bounds take in no velocity
    constexpr int kLanes = 6, kPosts = 8;
    constexpr int kRunner = 2, kPost = 4, kFloor = 8;
    std::mt19937 random(12);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const btVector3 unit(0.5f, 0.5f, 0.5f);
    both.Add({btVector3(-5, -2, -5), btVector3(4 * kPosts + 5, -0.25f, 10 * kLanes + 5)}, kFloor, kPost);
    both.Step();
    std::vector<size_t> runners;
    std::vector<float> runnerX;
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int post = 0; post < kPosts; ++post) {
            // Some posts also pair with runners, some with the floor only.
            const int mask = (lane + post) % 3 == 0 ? kFloor : kFloor | kRunner;
            both.Add(Around(btVector3(4.0f * static_cast<float>(post), 0, 10.0f * static_cast<float>(lane)), unit), kPost, mask);
            both.Step();
        }
        runners.push_back(both.Add(Around(btVector3(-3, 0, 10.0f * static_cast<float>(lane)), unit), kRunner, -1));
        runnerX.push_back(-3);
        both.Step();
    }
    // Runners that jump to the lane's start meet the wall.
    size_t wall = both.Add({btVector3(-4, -1, -5), btVector3(-3.6f, 1, 10 * kLanes + 5)}, kFloor, kRunner);
    both.Step();

    int parted = 0;  // pairs still there after their bounds parted, summed over the steps
    for (int step = 0; step < 3000; ++step) {
        const size_t lane = random() % kLanes;
        float& x = runnerX[lane];
        const float z = 10.0f * static_cast<float>(lane);
        bool moves = true;
        switch (random() % 8) {
            case 0: x = uniform(-3.4f, 4 * kPosts); break;  // jumps
            case 1: x += uniform(-0.03f, 0.03f); break;     // moves within its bounds
            case 2: moves = false; break;                   // rests
            case 3:  // a runner leaves and another comes in its place
                both.Remove(runners[lane]);
                for (size_t& r : runners)
                    if (r == both.t.size()) r = runners[lane];
                if (wall == both.t.size()) wall = runners[lane];
                runners[lane] = both.Add(Around(btVector3(x, 0, z), unit), kRunner, -1);
                moves = false;
                break;
            default: x += uniform(-0.7f, 0.7f);
        }
        if (moves) both.Move(runners[lane], Around(btVector3(x, 0, z), unit));
        both.Step();
        ASSERT_NO_FATAL_FAILURE(both.ExpectSameObjects(step));
        ASSERT_EQ(InOrder(both.gridPairs), InOrder(both.treePairs)) << "at step " << step;
        const std::set<IdPair> touching = both.Touching();
        for (const IdPair& p : InOrder(both.gridPairs)) parted += touching.count(std::minmax(p.first, p.second)) == 0;
    }
    EXPECT_GT(parted, 0) << "no pair outlived its overlap: the late sweep went untested";
    EXPECT_EQ(both.grid.LargeCount(), 1u);
}

// Many objects moving at once, coming and going, some of them large and moving too, in filter
// groups: the pair arrays are built in other orders, so a pair whose bounds parted may leave at
// another step; every pair whose bounds touch is on both sides, and the objects' bounds and
// moving states stay the same.
TEST(GridBroadphase, FindsTheTreesPairsWithManyObjectsMovingAtOnce) {
    for (float cellSize : {1.0f, 4.0f}) {
        SCOPED_TRACE(cellSize);
        Both both(cellSize);
        std::mt19937 random(5);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        std::vector<btVector3> centre, half;
        std::vector<bool> big;
        auto add = [&](bool large) {
            btVector3 c(uniform(-20, 20), uniform(-3, 3), uniform(-20, 20));
            btVector3 h = large ? btVector3(uniform(8, 30), uniform(0.2f, 1), uniform(8, 30))
                                : btVector3(uniform(0.05f, 1.5f), uniform(0.05f, 1.5f), uniform(0.05f, 1.5f));
            const int group = 1 << (random() % 3);
            const int mask = random() % 4 == 0 ? (1 | 2) : -1;
            both.Add(Around(c, h), group, mask);
            centre.push_back(c);
            half.push_back(h);
            big.push_back(large);
        };
        for (int i = 0; i < 150; ++i) add(i % 40 == 0);
        int treeParted = 0, gridParted = 0;  // pairs left after their bounds parted, over the steps
        for (int step = 0; step < 400; ++step) {
            for (size_t i = 0; i < centre.size(); ++i) {
                const int roll = static_cast<int>(random() % 10);
                if (roll < 4) continue;  // rests
                if (big[i] && roll < 8) continue;
                centre[i] += roll == 9 ? btVector3(uniform(-10, 10), uniform(-2, 2), uniform(-10, 10))
                                       : btVector3(uniform(-0.4f, 0.4f), uniform(-0.1f, 0.1f), uniform(-0.4f, 0.4f));
                both.Move(i, Around(centre[i], half[i]));
            }
            for (int k = 0; k < 3; ++k) {
                if (random() % 2 && centre.size() > 20) {
                    const size_t i = random() % centre.size();
                    both.Remove(i);
                    centre[i] = centre.back(), half[i] = half.back(), big[i] = big.back();
                    centre.pop_back(), half.pop_back(), big.pop_back();
                } else {
                    add(random() % 30 == 0);
                }
            }
            both.Step();
            ASSERT_NO_FATAL_FAILURE(both.ExpectSameObjects(step));
            const std::set<IdPair> touching = both.Touching();
            auto live = [&](btOverlappingPairCache& cache) {
                std::set<IdPair> out;
                for (const IdPair& p : InOrder(cache))
                    if (touching.count(std::minmax(p.first, p.second))) out.insert(std::minmax(p.first, p.second));
                return out;
            };
            ASSERT_EQ(live(both.treePairs), touching) << "at step " << step;
            ASSERT_EQ(live(both.gridPairs), touching) << "at step " << step;
            treeParted += both.treePairs.getNumOverlappingPairs() - static_cast<int>(touching.size());
            gridParted += both.gridPairs.getNumOverlappingPairs() - static_cast<int>(touching.size());
        }
        // Parted pairs leave about as late as the tree lets them.
        EXPECT_GT(treeParted, 0);
        EXPECT_LT(gridParted, treeParted * 3 / 2 + 100);
        EXPECT_GT(both.grid.LargeCount(), 0u);
    }
}

// ---- queries ---------------------------------------------------------------------------------

struct Collect : btBroadphaseAabbCallback {
    std::set<int> ids;
    bool process(const btBroadphaseProxy* proxy) override {
        ids.insert(proxy->m_uniqueId);
        return true;
    }
};

struct CollectRay : btBroadphaseRayCallback {
    std::set<int> ids;
    CollectRay(const btVector3& from, const btVector3& to) {
        btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        ids.insert(proxy->m_uniqueId);
        return true;
    }
};

// Rays (short and long, along the axes and not, swept boxes among them) and box queries meet
// the same objects in both, moving ones by their fat bounds, the large ones included.
TEST(GridBroadphase, RaysAndBoxesMeetWhatTheTreeMeets) {
    Both both;
    std::mt19937 random(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    both.Add({btVector3(-100, -1, -100), btVector3(100, 0, 100)});
    // Enough of them that a long ray along an axis looks in its cells rather than at each one.
    for (int i = 0; i < 1200; ++i) {
        btVector3 c(uniform(-40, 40), uniform(0, 6), uniform(-40, 40));
        both.Add(Around(c, btVector3(uniform(0.1f, 1), uniform(0.1f, 1), uniform(0.1f, 1))));
    }
    both.Step();
    // Half of them move on, so that moving and resting ones are both there.
    for (size_t i = 1; i < both.t.size(); i += 2) {
        btVector3 lo, hi;
        both.grid.getAabb(both.g[i], lo, hi);
        both.Move(i, {lo + btVector3(0.3f, 0, 0), hi + btVector3(0.3f, 0, 0)});
    }
    both.Step();
    int met = 0;
    for (int q = 0; q < 300; ++q) {
        btVector3 from(uniform(-50, 50), uniform(-2, 10), uniform(-50, 50));
        btVector3 to;
        switch (q % 4) {
            case 0: to = from + btVector3(0, -5, 0); break;                   // a floor probe
            case 1: to = from + btVector3(q % 8 == 1 ? 1.0f : -1.0f, 0, 0) * (q % 16 == 1 ? 300.0f : 90.0f); break;  // along an axis
            case 2: to = btVector3(uniform(-50, 50), uniform(-2, 10), uniform(-50, 50)); break;
            default: to = from + btVector3(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3));
        }
        const btVector3 sweep = q % 5 == 0 ? btVector3(0.3f, 0.3f, 0.3f) : btVector3(0, 0, 0);
        CollectRay treeRay(from, to), gridRay(from, to);
        both.tree.rayTest(from, to, treeRay, -sweep, sweep);
        both.grid.rayTest(from, to, gridRay, -sweep, sweep);
        ASSERT_EQ(gridRay.ids, treeRay.ids) << "ray " << q;
        met += static_cast<int>(treeRay.ids.size());

        btVector3 lo(uniform(-50, 50), uniform(-2, 8), uniform(-50, 50));
        btVector3 hi = lo + btVector3(uniform(0, 1), uniform(0, 1), uniform(0, 1)) * (q % 10 == 0 ? 60.0f : 4.0f);
        Collect treeBox, gridBox;
        both.tree.aabbTest(lo, hi, treeBox);
        both.grid.aabbTest(lo, hi, gridBox);
        ASSERT_EQ(gridBox.ids, treeBox.ids) << "box " << q;
    }
    EXPECT_GT(met, 300);

    btVector3 treeLo, treeHi, gridLo, gridHi;
    both.tree.getBroadphaseAabb(treeLo, treeHi);
    both.grid.getBroadphaseAabb(gridLo, gridHi);
    EXPECT_TRUE(Same(treeLo, gridLo) && Same(treeHi, gridHi));
}

// Objects that come and go and move between cells reuse what the ones before them freed;
// with every object gone the broadphase is empty and counts ids from one again.
TEST(GridBroadphase, EmptiesAndStartsAfresh) {
    PairGraph cache;
    GridBroadphase grid(&cache);
    std::vector<btBroadphaseProxy*> proxies;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 50; ++i) {
            btVector3 c(static_cast<float>(i % 7), 0, static_cast<float>(i / 7));
            proxies.push_back(grid.createProxy(c - btVector3(0.6f, 0.6f, 0.6f), c + btVector3(0.6f, 0.6f, 0.6f), 0, nullptr, 1, -1, nullptr));
        }
        grid.calculateOverlappingPairs(nullptr);
        EXPECT_GT(cache.getNumOverlappingPairs(), 50);
        for (btBroadphaseProxy* p : proxies) grid.destroyProxy(p, nullptr);
        proxies.clear();
        EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
        btVector3 lo, hi;
        grid.getBroadphaseAabb(lo, hi);
        EXPECT_TRUE(Same(lo, btVector3(0, 0, 0)) && Same(hi, btVector3(0, 0, 0)));
        grid.resetPool(nullptr);
        btBroadphaseProxy* p = grid.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, 1, -1, nullptr);
        EXPECT_EQ(p->m_uniqueId, 1);
        grid.destroyProxy(p, nullptr);
        grid.resetPool(nullptr);
    }
    // Bounds without end are kept aside, and pair with what they reach.
    btBroadphaseProxy* a = grid.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, 1, -1, nullptr);
    btBroadphaseProxy* b = grid.createProxy(btVector3(0, 0, 0), btVector3(INFINITY, 1, 1), 0, nullptr, 1, -1, nullptr);
    btBroadphaseProxy* c = grid.createProxy(btVector3(5, 5, 5), btVector3(6, 6, 6), 0, nullptr, 1, -1, nullptr);
    grid.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(grid.LargeCount(), 1u);
    EXPECT_EQ(cache.getNumOverlappingPairs(), 1);
    for (btBroadphaseProxy* p : {a, b, c}) grid.destroyProxy(p, nullptr);
}

}  // namespace
}  // namespace physicstest
