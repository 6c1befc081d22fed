#include "engine/physics/PairGraph.h"

#include <algorithm>
#include <cstdint>

namespace forge {

btBroadphasePair* PairGraph::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) {
        Link(proxy0, proxy1);
        Link(proxy1, proxy0);
    }
    return pair;
}

void* PairGraph::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* user = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(proxy0, proxy1);
        Unlink(proxy1, proxy0);
    }
    return user;
}

void PairGraph::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The plain cache walks the array upwards and removes each pair of `proxy` it meets; a
    // removal moves the last pair into the freed place, which the walk looks at again. So
    // pairs go smallest index first, and when the array's last pair is one of `proxy`'s (then
    // the largest index left) it takes the freed place and goes next. Sorted once, the indices
    // left are a range whose ends are all a removal looks at: a bullet that hit inside a crowd
    // leaves with many pairs.
    PairIndices(proxy);
    std::sort(indices.begin(), indices.end());
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    size_t lo = 0, hi = indices.size();
    while (lo < hi) {
        const int at = indices[lo];
        const int last = pairs.size() - 1;
        btBroadphasePair& pair = pairs[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (at != last && indices[hi - 1] == last) {
            indices[lo] = at;
            --hi;
        } else {
            ++lo;
        }
    }
    indices.clear();
}

void PairGraph::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Cleaning moves no pair; the plain cache cleans them in array order.
    PairIndices(proxy);
    std::sort(indices.begin(), indices.end());
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i : indices) cleanOverlappingPair(pairs[i], dispatcher);
    indices.clear();
}

const std::vector<btBroadphaseProxy*>& PairGraph::Partners(const btBroadphaseProxy* proxy) const {
    const int slot = FindSlot(proxy);
    return slot < 0 ? none : lists[static_cast<size_t>(slot)];
}

size_t PairGraph::Home(const btBroadphaseProxy* proxy) const {
    auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(proxy));
    return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (table.size() - 1);
}

int PairGraph::FindSlot(const btBroadphaseProxy* proxy) const {
    if (table.empty()) return -1;
    for (size_t i = Home(proxy);; i = (i + 1) & (table.size() - 1)) {
        if (table[i].proxy == proxy) return table[i].slot;
        if (!table[i].proxy) return -1;
    }
}

void PairGraph::InsertSlot(const btBroadphaseProxy* proxy, int slot) {
    if ((used + 1) * 2 > table.size()) {
        // At most half full, so a probe ends soon at an empty entry.
        std::vector<Entry> old = std::move(table);
        table.assign(std::max<size_t>(64, old.size() * 2), Entry{});
        used = 0;
        for (const Entry& e : old)
            if (e.proxy) InsertSlot(e.proxy, e.slot);
    }
    size_t i = Home(proxy);
    while (table[i].proxy) i = (i + 1) & (table.size() - 1);
    table[i] = {proxy, slot};
    ++used;
}

void PairGraph::EraseSlot(const btBroadphaseProxy* proxy) {
    const size_t mask = table.size() - 1;
    size_t hole = Home(proxy);
    while (table[hole].proxy != proxy) hole = (hole + 1) & mask;
    // Entries after the hole that could sit in it move back, so no probe stops short of them.
    for (size_t next = (hole + 1) & mask; table[next].proxy; next = (next + 1) & mask) {
        size_t home = Home(table[next].proxy);
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = Entry{};
    --used;
}

void PairGraph::PairIndices(btBroadphaseProxy* proxy) {
    indices.clear();
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : Partners(proxy))
        if (const btBroadphasePair* pair = findPair(proxy, other)) indices.push_back(static_cast<int>(pair - first));
}

void PairGraph::Link(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    int slot = FindSlot(from);
    if (slot < 0) {
        if (freeSlots.empty()) {
            slot = static_cast<int>(lists.size());
            lists.emplace_back();
        } else {
            slot = freeSlots.back();
            freeSlots.pop_back();
        }
        InsertSlot(from, slot);
    }
    lists[static_cast<size_t>(slot)].push_back(to);
}

void PairGraph::Unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    const int slot = FindSlot(from);
    if (slot < 0) return;
    std::vector<btBroadphaseProxy*>& list = lists[static_cast<size_t>(slot)];
    auto it = std::find(list.begin(), list.end(), to);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
    if (list.empty()) {
        // The slot goes back with its capacity, so pairs that come and go allocate nothing.
        freeSlots.push_back(slot);
        EraseSlot(from);
    }
}

}  // namespace forge
