#pragma once
#include <cstddef>
#include <vector>

namespace forge {

// Fixed-size blocks in 64 KiB slabs, one free list per 16-byte size class. Single-threaded, like the rest of the frame. Under
// AddressSanitizer it hands out plain heap blocks so use-after-free is still caught.
class SlabAllocator {
public:
    static SlabAllocator& Get();
    void* Allocate(size_t size);
    void Free(void* p, size_t size);
    ~SlabAllocator();

private:
    static constexpr size_t kClassStep = 16;
    static constexpr size_t kMaxSize = 1024;
    static constexpr size_t kSlabBytes = 64 * 1024;
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        char* cursor = nullptr;
        char* end = nullptr;
    };
    SizeClass classes[kMaxSize / kClassStep + 1];
    std::vector<void*> slabs;
};

}  // namespace forge
