#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FreeList.h"

namespace forge {

class World;

// Base of everything a Ref can point at (GameObjects and components). Each live object holds a
// slot in the process-wide ObjectTable; destroying it bumps the slot's generation, so every Ref
// that still names the slot reads as null from then on.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slotIndex; }
    uint32_t SlotGeneration() const { return slotGeneration; }

private:
    uint32_t slotIndex = 0;
    uint32_t slotGeneration = 0;
};

class ObjectTable {
public:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

    static ObjectTable& Get() { return instance; }

    Object* Resolve(uint32_t index, uint32_t generation) const {
        const Entry* e = entries.Find(index, generation);
        return e ? e->object : nullptr;
    }
    size_t LiveCount() const { return entries.LiveCount(); }
    // How many objects have gone since the start: a holder of many Refs that saw all of them
    // alive at some count knows they still are while the count stays the same.
    uint64_t Removals() const { return removals; }
    // Asks the cache for a slot a loop will resolve soon (physics walks thousands of Refs).
    void Prefetch(uint32_t index) const {
        if (entries.Contains(index)) __builtin_prefetch(&entries[index]);
    }

private:
    friend class Object;
    void Add(Object* object, uint32_t& index, uint32_t& generation);
    void Remove(uint32_t index);

    static ObjectTable instance;
    FreeList<Entry> entries{1};  // slot 0 is never used: a zero Ref is null
    uint64_t removals = 0;
};

}  // namespace forge
