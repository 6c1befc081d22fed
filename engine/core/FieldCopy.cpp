#include "engine/core/FieldCopy.h"

#include <cstring>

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
    for (; n >= 8; b += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, b, 8);
        Word(w);
    }
    if (n == 0) return;
    // The last one to seven bytes, with their count in the top byte, so a value that ends in
    // zero bytes differs from a shorter one.
    uint64_t w = static_cast<uint64_t>(n) << 56;
    std::memcpy(&w, b, n);
    Word(w);
}

void FieldHasher::RefValue(const char*, const RefField& f) {
    // A Ref is hashed by what it names (creation index of the object), not by its table slot,
    // which differs between runs that made and freed objects in another order. The field's
    // declared target says what the object is; a cast that asks the type system costs more
    // than the rest of the hash when a scene holds thousands of Refs.
    Object* o = f.Get();
    uint64_t id = 0;
    if (o && f.targetIsGameObject) id = static_cast<GameObject*>(o)->CreationIndex() * 2;
    else if (o && f.targetIsComponent) id = static_cast<Component*>(o)->CreationIndex() * 2 + 1;
    else if (auto* g = dynamic_cast<GameObject*>(o)) id = g->CreationIndex() * 2;
    else if (auto* c = dynamic_cast<Component*>(o)) id = c->CreationIndex() * 2 + 1;
    Word(id);
}

}  // namespace forge
