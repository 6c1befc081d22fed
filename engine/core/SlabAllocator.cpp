/*
 * Requests of 1 to 1024 bytes reuse a freed block of their class or carve a new one from its slab;
 * others go to operator new. Free finds the class from the size it is given, so callers must pass
 * the size they allocated with.
 */
#include "engine/core/SlabAllocator.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FORGE_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORGE_PLAIN_HEAP 1
#endif
#endif

namespace forge {

SlabAllocator& SlabAllocator::Get() {
    // Never destroyed: components may outlive static destruction order in odd programs.
    static SlabAllocator* instance = new SlabAllocator();
    return *instance;
}

SlabAllocator::~SlabAllocator() {
    for (void* s : slabs) std::free(s);
}

void* SlabAllocator::Allocate(size_t size) {
#ifdef FORGE_PLAIN_HEAP
    return ::operator new(size);
#else
    if (size == 0 || size > kMaxSize) return ::operator new(size);
    // Rounds up to whole steps: 40 bytes gives index 3 and a 48-byte block.
    size_t index = (size + kClassStep - 1) / kClassStep;
    size_t block = index * kClassStep;
    SizeClass& c = classes[index];
    if (c.free) {
        FreeBlock* b = c.free;
        c.free = b->next;
        return b;
    }
    // A tail too short for the next block is left unused: 1365 blocks of 48 leave 16 bytes.
    if (c.cursor + block > c.end || !c.cursor) {
        void* slab = std::aligned_alloc(64, kSlabBytes);
        if (!slab) throw std::bad_alloc();
        slabs.push_back(slab);
        c.cursor = static_cast<char*>(slab);
        c.end = c.cursor + kSlabBytes;
    }
    void* p = c.cursor;
    c.cursor += block;
    return p;
#endif
}

void SlabAllocator::Free(void* p, size_t size) {
#ifdef FORGE_PLAIN_HEAP
    ::operator delete(p);
    (void)size;
#else
    if (!p) return;
    if (size == 0 || size > kMaxSize) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = classes[(size + kClassStep - 1) / kClassStep];
    // The link is written over the block's own first bytes, so free lists need no extra storage.
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
#endif
}

}  // namespace forge
