/*
 * Inserts, removes and lists copies while keeping head on the front one.
 */
#include "game/services/PoolQueue.h"

namespace game {

void PoolQueue::PushBack(forge::Ref<forge::GameObject> copy) {
    // The back of the ring is just before the head.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(head), copy);
    // With [C, A, B] and head 1, adding D gives [C, D, A, B] and head 2, still A.
    head = (head + 1) % items.size();
}

void PoolQueue::DropFront() {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(head));
    // Erasing the last slot wraps the front to 0.
    if (head >= items.size()) head = 0;
}

std::vector<forge::Ref<forge::GameObject>> PoolQueue::InOrder() const {
    std::vector<forge::Ref<forge::GameObject>> out;
    for (size_t i = 0; i < items.size(); ++i) out.push_back(items[(head + i) % items.size()]);
    return out;
}

}  // namespace game
