#include "engine/physics/GridBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace forge {

namespace {

// Cell coordinates are kept within +-2^20 cells (4 000 km at four metres): bounds further out
// share the border cells, which costs time there, never a missed pair.
constexpr int kLimit = 1 << 20;
constexpr uint64_t kNoKey = ~0ull;
// Bounds covering more cells than this go to the large list.
constexpr double kMaxCells = 64;
// The share of the pair array a sweep looks at, in percent, when the step found fewer overlaps.
constexpr int kSweepPercent = 10;

bool Overlap(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return !(bhi.x() < alo.x() || ahi.x() < blo.x() || bhi.y() < alo.y() || ahi.y() < blo.y() || bhi.z() < alo.z() ||
             ahi.z() < blo.z());
}

bool Contains(const btVector3& lo, const btVector3& hi, const btVector3& innerLo, const btVector3& innerHi) {
    return lo.x() <= innerLo.x() && lo.y() <= innerLo.y() && lo.z() <= innerLo.z() && hi.x() >= innerHi.x() &&
           hi.y() >= innerHi.y() && hi.z() >= innerHi.z();
}

btScalar MaxAbs(const btVector3& v) { return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())}); }

// floor() for values within the cell limits, without the library call.
int Floor(float v) {
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

int CellOf(float scaled) {
    float f = std::floor(scaled);
    f = std::clamp(f, static_cast<float>(-kLimit), static_cast<float>(kLimit - 1));
    return static_cast<int>(f);
}

}  // namespace

// What a step reads of an object comes first after Bullet's part, in one cache line.
struct GridBroadphase::Proxy : btBroadphaseProxy {
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the bounds pairs are found with
    CellRange range;
    int movingIndex = -1;  // -1: resting
    bool isLarge = false;
    bool live = false;
    uint64_t touched = 0;  // the pair search it was last updated before
    int allIndex = -1;
    int largeIndex = -1;
    uint32_t seen = 0;  // the last query that reported it
};

// A cell's first members are kept in the table entry itself, one cache line.
struct alignas(64) GridBroadphase::Cell {
    static constexpr int kInline = 5;
    uint64_t key = kNoKey;
    int count = 0;
    int more = -1;        // the overflow list of members past kInline
    uint32_t search = 0;  // the last pair search that looked in it
    Proxy* members[kInline] = {};
};

// A cell's member as its pair search reads it, copied side by side.
struct GridBroadphase::Near {
    btVector3 lo, hi;
    int rangeLo[3];
    bool moving;
    Proxy* proxy;
};

GridBroadphase::GridBroadphase(btOverlappingPairCache* pairCache, float cell)
    : pairs(pairCache), cellSize(cell > 0 ? cell : kDefaultCellSize), inverseCell(1.0f / cellSize) {
    if (!pairs) {
        ownPairs = std::make_unique<btHashedOverlappingPairCache>();
        pairs = ownPairs.get();
    }
}

GridBroadphase::~GridBroadphase() = default;

GridBroadphase::Proxy& GridBroadphase::Of(btBroadphaseProxy* proxy) { return *static_cast<Proxy*>(proxy); }
const GridBroadphase::Proxy& GridBroadphase::Of(const btBroadphaseProxy* proxy) {
    return *static_cast<const Proxy*>(proxy);
}

// ---- proxies ---------------------------------------------------------------------------------

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* /*dispatcher*/) {
    Proxy* p;
    if (!spare.empty()) {
        p = spare.back();
        spare.pop_back();
    } else {
        p = &store.emplace_back();
    }
    static_cast<btBroadphaseProxy&>(*p) = btBroadphaseProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    p->m_uniqueId = ++lastId;
    p->live = true;
    p->touched = steps;
    p->seen = 0;
    p->allIndex = static_cast<int>(all.size());
    all.push_back(p);
    p->movingIndex = -1;
    StartMoving(*p);
    // A new object starts with its exact bounds; it finds its pairs in the next search.
    p->lo = aabbMin;
    p->hi = aabbMax;
    p->isLarge = false;
    p->range = CellRange{};
    Place(*p);
    boundsValid = false;
    return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Proxy& p = Of(proxy);
    Unplace(p);
    if (p.movingIndex >= 0) {
        Proxy* last = moving.back();
        moving[static_cast<size_t>(p.movingIndex)] = last;
        last->movingIndex = p.movingIndex;
        moving.pop_back();
        p.movingIndex = -1;
    }
    Proxy* last = all.back();
    all[static_cast<size_t>(p.allIndex)] = last;
    last->allIndex = p.allIndex;
    all.pop_back();
    p.allIndex = -1;
    pairs->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    p.live = false;
    p.m_clientObject = nullptr;
    spare.push_back(&p);
    needSweep = true;
    boundsValid = false;
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
    Proxy& p = Of(proxy);
    bool changed = true;
    if (p.movingIndex < 0) {
        // Starts to move: exact bounds for this update.
        StartMoving(p);
        SetBounds(p, aabbMin, aabbMax);
    } else if (Overlap(p.lo, p.hi, aabbMin, aabbMax)) {
        if (Contains(p.lo, p.hi, aabbMin, aabbMax)) {
            changed = false;
        } else {
            const btVector3 margin(kMargin, kMargin, kMargin);
            SetBounds(p, aabbMin - margin, aabbMax + margin);
        }
    } else {
        // Jumped clear of its bounds: exact ones, grown at its next move.
        SetBounds(p, aabbMin, aabbMax);
    }
    p.m_aabbMin = aabbMin;
    p.m_aabbMax = aabbMax;
    p.touched = steps;
    if (changed) needSweep = true;
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::GetPairBounds(const btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const {
    const Proxy& p = Of(proxy);
    lo = p.lo;
    hi = p.hi;
}

bool GridBroadphase::IsMoving(const btBroadphaseProxy* proxy) const { return Of(proxy).movingIndex >= 0; }

void GridBroadphase::StartMoving(Proxy& p) {
    p.movingIndex = static_cast<int>(moving.size());
    moving.push_back(&p);
}

void GridBroadphase::StopMoving(Proxy& p) {
    Proxy* last = moving.back();
    moving[static_cast<size_t>(p.movingIndex)] = last;
    last->movingIndex = p.movingIndex;
    moving.pop_back();
    p.movingIndex = -1;
    SetBounds(p, p.m_aabbMin, p.m_aabbMax);
}

void GridBroadphase::SetBounds(Proxy& p, const btVector3& lo, const btVector3& hi) {
    p.lo = lo;
    p.hi = hi;
    boundsValid = false;
    Replace(p);
}

// ---- placement in the cells ------------------------------------------------------------------

GridBroadphase::CellRange GridBroadphase::RangeOf(const btVector3& lo, const btVector3& hi, double& count) const {
    CellRange r;
    double cells = 1;  // kept out of `count` while counting, which could alias anything
    for (int i = 0; i < 3; ++i) {
        const float a = lo[i] * inverseCell, b = hi[i] * inverseCell;
        // Written so that NaN takes the slow way too.
        if (!(a >= -kLimit && b < kLimit && a <= b)) {
            if (!std::isfinite(a) || !std::isfinite(b) || b < a) {
                count = std::numeric_limits<double>::infinity();
                return CellRange{};
            }
            r.lo[i] = CellOf(a);
            r.hi[i] = CellOf(b);
        } else {
            r.lo[i] = Floor(a);
            r.hi[i] = Floor(b);
        }
        cells *= static_cast<double>(r.hi[i] - r.lo[i] + 1);
    }
    count = cells;
    return r;
}

void GridBroadphase::Place(Proxy& p) {
    double count = 0;
    p.range = RangeOf(p.lo, p.hi, count);
    p.isLarge = count > kMaxCells;
    if (p.isLarge) {
        p.range = CellRange{};
        p.largeIndex = static_cast<int>(large.size());
        large.push_back(&p);
        return;
    }
    const CellRange& r = p.range;
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) AddMember(Key(x, y, z), &p);
}

void GridBroadphase::Unplace(Proxy& p) {
    if (p.isLarge) {
        Proxy* last = large.back();
        large[static_cast<size_t>(p.largeIndex)] = last;
        last->largeIndex = p.largeIndex;
        large.pop_back();
        p.largeIndex = -1;
        p.isLarge = false;
        return;
    }
    const CellRange& r = p.range;
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) RemoveMember(Key(x, y, z), &p);
    p.range = CellRange{};
}

void GridBroadphase::Replace(Proxy& p) {
    double count = 0;
    const CellRange r = RangeOf(p.lo, p.hi, count);
    const bool isLarge = count > kMaxCells;
    if (isLarge == p.isLarge && (isLarge || r == p.range)) return;
    if (isLarge || p.isLarge) {
        Unplace(p);
        Place(p);
        return;
    }
    // Most moves shift the range by a cell along one axis: only the cells left and entered
    // change.
    const CellRange old = p.range;
    auto inside = [](const CellRange& range, int x, int y, int z) {
        return x >= range.lo[0] && x <= range.hi[0] && y >= range.lo[1] && y <= range.hi[1] && z >= range.lo[2] &&
               z <= range.hi[2];
    };
    for (int z = old.lo[2]; z <= old.hi[2]; ++z)
        for (int y = old.lo[1]; y <= old.hi[1]; ++y)
            for (int x = old.lo[0]; x <= old.hi[0]; ++x)
                if (!inside(r, x, y, z)) RemoveMember(Key(x, y, z), &p);
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x)
                if (!inside(old, x, y, z)) AddMember(Key(x, y, z), &p);
    p.range = r;
}

// ---- the pair search -------------------------------------------------------------------------

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Objects not updated since the last search rest from now on, with their exact bounds.
    // Walked from the end, so the one a removal moves into place has been looked at.
    bool rested = false;
    for (size_t i = moving.size(); i-- > 0;) {
        Proxy* p = moving[i];
        if (p->touched < steps) {
            StopMoving(*p);
            rested = true;
        }
    }
    if (rested) needSweep = true;
    if (++search == 0) {
        for (Cell& c : cells) c.search = 0;
        search = 1;
    }
    for (size_t i = 0; i < moving.size(); ++i) FindPairsOf(*moving[i]);
    if (needSweep) SweepPairs(dispatcher);
    ++steps;
    newPairs = 1;
    needSweep = false;
}

// Each pair is found once: in the cells, in the first cell both cover, and a large object tests
// every object it could pair with that is not found from the other side.
void GridBroadphase::FindPairsOf(Proxy& p) {
    if (!p.isLarge) {
        const CellRange& r = p.range;
        for (int z = r.lo[2]; z <= r.hi[2]; ++z)
            for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                    Cell* c = FindCell(Key(x, y, z));
                    if (c->search != search) {
                        c->search = search;
                        FindPairsIn(*c, x, y, z);
                    }
                }
        for (Proxy* q : large)
            if (Overlap(p.lo, p.hi, q->lo, q->hi)) Found(p, *q);
        return;
    }
    for (Proxy* q : large) {
        if (q == &p || (q->movingIndex >= 0 && q->m_uniqueId < p.m_uniqueId)) continue;
        if (Overlap(p.lo, p.hi, q->lo, q->hi)) Found(p, *q);
    }
    for (Proxy* q : all)
        if (!q->isLarge && q->movingIndex < 0 && Overlap(p.lo, p.hi, q->lo, q->hi)) Found(p, *q);
}

// The pairs of a cell with a moving member, once for all its members: each moving member with
// every resting one, and with every moving one after it. A crowd of moving soldiers in a cell
// is looked at once per pair, not once per member and pair.
void GridBroadphase::FindPairsIn(const Cell& c, int x, int y, int z) {
    if (c.count < 2) return;
    nearby.resize(static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
        Proxy* q = Member(c, i);
        Near& n = nearby[static_cast<size_t>(i)];
        n.lo = q->lo;
        n.hi = q->hi;
        std::copy(q->range.lo, q->range.lo + 3, n.rangeLo);
        n.moving = q->movingIndex >= 0;
        n.proxy = q;
    }
    const size_t count = nearby.size();
    for (size_t i = 0; i < count; ++i) {
        const Near& a = nearby[i];
        if (!a.moving) continue;
        for (size_t j = 0; j < count; ++j) {
            const Near& b = nearby[j];
            if (j == i || (b.moving && j < i)) continue;
            if (std::max(a.rangeLo[0], b.rangeLo[0]) != x || std::max(a.rangeLo[1], b.rangeLo[1]) != y ||
                std::max(a.rangeLo[2], b.rangeLo[2]) != z)
                continue;
            if (Overlap(a.lo, a.hi, b.lo, b.hi)) Found(*a.proxy, *b.proxy);
        }
    }
}

void GridBroadphase::Found(Proxy& a, Proxy& b) {
    pairs->addOverlappingPair(&a, &b);
    ++newPairs;
}

// Pairs whose bounds parted are dropped by a sweep over a window of the pair array that moves
// on from step to step; a removal moves the last pair into the freed place, looked at next.
void GridBroadphase::SweepPairs(btDispatcher* dispatcher) {
    btBroadphasePairArray& array = pairs->getOverlappingPairArray();
    if (array.size() == 0) return;
    int count = std::min(array.size(), std::max(newPairs, (array.size() * kSweepPercent) / 100));
    for (int i = 0; i < count; ++i) {
        btBroadphasePair& pair = array[(sweepAt + i) % array.size()];
        Proxy& a = Of(pair.m_pProxy0);
        Proxy& b = Of(pair.m_pProxy1);
        if (!Overlap(a.lo, a.hi, b.lo, b.hi)) {
            pairs->removeOverlappingPair(&a, &b, dispatcher);
            --count;
            --i;
        }
    }
    sweepAt = array.size() > 0 ? (sweepAt + count) % array.size() : 0;
}

// ---- queries ---------------------------------------------------------------------------------

uint32_t GridBroadphase::NextStamp() {
    if (++stamp == 0) {
        for (Proxy* p : all) p->seen = 0;
        stamp = 1;
    }
    return stamp;
}

template <class Visit>
void GridBroadphase::ForEachNear(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    double count = 0;
    const CellRange r = RangeOf(lo, hi, count);
    // A box over more cells than there are objects tests every object instead.
    if (count > std::max(kMaxCells, static_cast<double>(all.size()))) {
        for (Proxy* p : all) visit(*p);
        return;
    }
    VisitCells(r, NextStamp(), visit);
    for (Proxy* p : large) visit(*p);
}

template <class Visit>
void GridBroadphase::VisitCells(const CellRange& r, uint32_t now, Visit&& visit) {
    for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                const Cell* c = FindCell(Key(x, y, z));
                if (!c) continue;
                for (int i = 0; i < c->count; ++i) {
                    Proxy* p = Member(*c, i);
                    if (p->seen == now) continue;
                    p->seen = now;
                    visit(*p);
                }
            }
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    ForEachNear(aabbMin, aabbMax, [&](Proxy& p) {
        if (Overlap(p.lo, p.hi, aabbMin, aabbMax)) callback.process(&p);
    });
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    (void)rayTo;  // the ray is the callback's: from rayFrom along its direction, up to m_lambda_max
    // The reach is read once: Bullet's ray callbacks keep it, and one that shortened it as hits
    // came in would still hear of every object the whole ray meets.
    const btScalar reach = rayCallback.m_lambda_max;
    const btVector3& inverse = rayCallback.m_rayDirectionInverse;
    auto test = [&](Proxy& p) {
        btVector3 bounds[2] = {p.lo - aabbMax, p.hi - aabbMin};
        btScalar tmin = 1.0f;
        if (btRayAabb2(rayFrom, inverse, rayCallback.m_signs, bounds, tmin, 0.0f, reach)) rayCallback.process(&p);
    };
    const btVector3 direction(1.0f / inverse.x(), 1.0f / inverse.y(), 1.0f / inverse.z());
    // The cells [from, to] at fractions [f0, f1] of the ray covers, grown by the swept box and a
    // little more, so that rounding in the ray's own test cannot reach past them.
    auto cellsOf = [&](float f0, float f1, double& count) {
        const btVector3 a = rayFrom + direction * (reach * f0);
        const btVector3 b = rayFrom + direction * (reach * f1);
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        const btScalar slack = 1e-3f * cellSize + 1e-5f * std::max(MaxAbs(lo), MaxAbs(hi));
        const btVector3 grow(slack, slack, slack);
        return RangeOf(lo + aabbMin - grow, hi + aabbMax + grow, count);
    };
    // A ray along an axis looks in the cells of its box; any other is walked in pieces about a
    // cell long, each looking in the few cells its own box covers. A ray that would look in more
    // cells than there are objects tests every object instead.
    const float pieces = std::ceil(reach * inverseCell);
    if (!std::isfinite(reach) || !std::isfinite(direction.length2()) || pieces * 8 > static_cast<float>(all.size())) {
        for (Proxy* p : all) test(*p);
        return;
    }
    const int n = std::max(1, static_cast<int>(pieces));
    const uint32_t now = NextStamp();
    double whole = 0;
    const CellRange box = cellsOf(0.0f, 1.0f, whole);
    const bool oneBox = whole <= 4.0 * n;
    for (int k = 0; k < (oneBox ? 1 : n); ++k) {
        double count = whole;
        const CellRange r = oneBox ? box : cellsOf(static_cast<float>(k) / static_cast<float>(n),
                                                   static_cast<float>(k + 1) / static_cast<float>(n), count);
        // A piece over many cells is a wide swept box: testing every object is cheaper.
        if (!oneBox && count > kMaxCells) {
            for (Proxy* p : all)
                if (p->seen != now) {
                    p->seen = now;
                    test(*p);
                }
            return;
        }
        VisitCells(r, now, test);
    }
    for (Proxy* p : large) test(*p);
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (!boundsValid) {
        if (all.empty()) {
            boundsLo.setValue(0, 0, 0);
            boundsHi.setValue(0, 0, 0);
        } else {
            boundsLo = all.front()->lo;
            boundsHi = all.front()->hi;
            for (const Proxy* p : all) {
                boundsLo.setMin(p->lo);
                boundsHi.setMax(p->hi);
            }
        }
        boundsValid = true;
    }
    aabbMin = boundsLo;
    aabbMax = boundsHi;
}

void GridBroadphase::resetPool(btDispatcher* /*dispatcher*/) {
    if (!all.empty()) return;
    lastId = 0;
    newPairs = 1;
    sweepAt = 0;
    needSweep = true;
}

// ---- the cell table --------------------------------------------------------------------------

uint64_t GridBroadphase::Key(int x, int y, int z) {
    auto part = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + kLimit)); };
    return part(x) << 42 | part(y) << 21 | part(z);
}

// Cells next to each other along x get places next to each other: an object and the next one
// the step visits (made one after the other, so mostly side by side) look in the same part of
// the table. Rows along y and z are spread with large odd factors.
size_t GridBroadphase::Home(uint64_t key) const {
    const auto x = static_cast<uint32_t>(key >> 42), y = static_cast<uint32_t>(key >> 21) & 0x1FFFFF,
               z = static_cast<uint32_t>(key) & 0x1FFFFF;
    return static_cast<size_t>(x + y * 0x85EBCA77u + z * 0x9E3779B1u) & (cells.size() - 1);
}

GridBroadphase::Cell* GridBroadphase::FindCell(uint64_t key) {
    if (cells.empty()) return nullptr;
    const size_t mask = cells.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (cells[i].key == key) return &cells[i];
        if (cells[i].key == kNoKey) return nullptr;
    }
}

GridBroadphase::Cell& GridBroadphase::ObtainCell(uint64_t key) {
    if (Cell* c = FindCell(key)) return *c;
    if ((cellsUsed + 1) * 2 > cells.size()) {
        std::vector<Cell> old = std::move(cells);
        cells.assign(std::max<size_t>(256, old.size() * 2), Cell{});
        const size_t mask = cells.size() - 1;
        for (const Cell& c : old) {
            if (c.key == kNoKey) continue;
            size_t i = Home(c.key);
            while (cells[i].key != kNoKey) i = (i + 1) & mask;
            cells[i] = c;
        }
    }
    const size_t mask = cells.size() - 1;
    size_t i = Home(key);
    while (cells[i].key != kNoKey) i = (i + 1) & mask;
    cells[i] = Cell{};
    cells[i].key = key;
    ++cellsUsed;
    return cells[i];
}

void GridBroadphase::EraseCell(uint64_t key) {
    const size_t mask = cells.size() - 1;
    size_t hole = Home(key);
    while (cells[hole].key != key) hole = (hole + 1) & mask;
    // Entries after the hole that could sit in it move back, so no probe stops short of them.
    for (size_t next = (hole + 1) & mask; cells[next].key != kNoKey; next = (next + 1) & mask) {
        const size_t home = Home(cells[next].key);
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            cells[hole] = cells[next];
            hole = next;
        }
    }
    cells[hole] = Cell{};
    --cellsUsed;
}

GridBroadphase::Proxy* GridBroadphase::Member(const Cell& c, int i) const {
    return i < Cell::kInline ? c.members[i] : overflow[static_cast<size_t>(c.more)][static_cast<size_t>(i - Cell::kInline)];
}

void GridBroadphase::AddMember(uint64_t key, Proxy* p) {
    Cell& c = ObtainCell(key);
    if (c.count < Cell::kInline) {
        c.members[c.count++] = p;
        return;
    }
    if (c.more < 0) {
        if (freeOverflow.empty()) {
            c.more = static_cast<int>(overflow.size());
            overflow.emplace_back();
        } else {
            c.more = freeOverflow.back();
            freeOverflow.pop_back();
        }
    }
    overflow[static_cast<size_t>(c.more)].push_back(p);
    ++c.count;
}

void GridBroadphase::RemoveMember(uint64_t key, Proxy* p) {
    Cell* c = FindCell(key);
    int at = 0;
    while (Member(*c, at) != p) ++at;
    const int last = c->count - 1;
    Proxy* moved = Member(*c, last);
    if (last >= Cell::kInline) {
        std::vector<Proxy*>& more = overflow[static_cast<size_t>(c->more)];
        more.pop_back();
        if (more.empty()) {
            // Back to the pool with its capacity.
            freeOverflow.push_back(c->more);
            c->more = -1;
        }
    }
    if (at != last) {
        if (at < Cell::kInline)
            c->members[at] = moved;
        else
            overflow[static_cast<size_t>(c->more)][static_cast<size_t>(at - Cell::kInline)] = moved;
    }
    if (--c->count == 0) EraseCell(key);
}

}  // namespace forge
