#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace forge {

// A table of entries handed out by index, with the indices of freed entries kept for reuse.
// Each entry carries a `generation` that grows when it is retired, so a handle holding an
// index and the generation it was given reads as gone from then on (0 is never a live
// generation: a zero handle is null). Objects, routines and tweens all name their entries this
// way. `Table` is a std::vector, or a std::deque where entries must not move as the table grows
// (a tween's callbacks may start tweens while their own record is in use).
template <class Entry, class Table = std::vector<Entry>>
class FreeList {
public:
    // The first `reserved` entries are never handed out (index 0 as "none").
    explicit FreeList(size_t reserved = 0) : table(reserved) {}

    // A fresh entry (default values, its generation kept) at a reused or new index.
    uint32_t Acquire() {
        uint32_t index;
        if (!freeIndices.empty()) {
            index = freeIndices.back();
            freeIndices.pop_back();
        } else {
            index = static_cast<uint32_t>(table.size());
            table.emplace_back();
        }
        Entry& e = table[index];
        const uint32_t generation = e.generation;
        e = Entry{};
        e.generation = generation;
        ++live;
        return index;
    }
    // Old handles to the entry read as gone; the index is not reused until Recycle.
    void Retire(uint32_t index) {
        Entry& e = table[index];
        if (++e.generation == 0) e.generation = 1;
    }
    void Recycle(uint32_t index) {
        freeIndices.push_back(index);
        --live;
    }
    void Release(uint32_t index) {
        Retire(index);
        Recycle(index);
    }

    // The entry a handle names, or null when it was retired since (or never existed).
    Entry* Find(uint32_t index, uint32_t generation) {
        return index < table.size() && table[index].generation == generation ? &table[index] : nullptr;
    }
    const Entry* Find(uint32_t index, uint32_t generation) const {
        return index < table.size() && table[index].generation == generation ? &table[index] : nullptr;
    }

    Entry& operator[](size_t index) { return table[index]; }
    const Entry& operator[](size_t index) const { return table[index]; }
    size_t size() const { return table.size(); }
    size_t LiveCount() const { return live; }
    bool Contains(size_t index) const { return index < table.size(); }

private:
    Table table;
    std::vector<uint32_t> freeIndices;
    size_t live = 0;
};

}  // namespace forge
