#include "engine/core/FieldCopy.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace forge {

void RemapRef(const RefField& f, const std::unordered_map<uint32_t, Object*>& map) {
    Object* target = f.Get();
    if (!target) return;
    auto it = map.find(target->SlotIndex());
    if (it != map.end()) f.Set(it->second);
}

void FieldHasher::Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        hash ^= b[i];
        hash *= 1099511628211ull;
    }
}

void FieldHasher::RefValue(const char*, const RefField& f) {
    // A Ref is hashed by what it names (creation index of the object), not by its table slot,
    // which differs between runs that made and freed objects in another order.
    Object* o = f.Get();
    uint64_t id = 0;
    if (auto* g = dynamic_cast<GameObject*>(o)) id = g->CreationIndex() * 2;
    else if (auto* c = dynamic_cast<Component*>(o)) id = c->CreationIndex() * 2 + 1;
    Bytes(&id, sizeof id);
}

}  // namespace forge
