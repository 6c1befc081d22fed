#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// A first-in-first-out queue of a pool's copies kept in a ring, so that the usual hand-out
// (the front copy goes to the back) moves an index and allocates nothing.
class PoolQueue {
public:
    bool Empty() const { return items.empty(); }
    size_t Size() const { return items.size(); }
    forge::Ref<forge::GameObject> Front() const { return items[head]; }
    // The front copy goes to the back.
    void Rotate() { head = (head + 1) % items.size(); }
    void PushBack(forge::Ref<forge::GameObject> copy);
    // Removes the front copy.
    void DropFront();
    // The copies in hand-out order.
    std::vector<forge::Ref<forge::GameObject>> InOrder() const;

    // The pool's index in the pool manager's list, beside its queue: a hand-out finds both
    // with one look-up.
    int poolIndex = -1;

private:
    std::vector<forge::Ref<forge::GameObject>> items;
    size_t head = 0;
};

}  // namespace game
