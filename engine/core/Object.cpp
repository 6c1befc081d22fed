#include "engine/core/Object.h"

namespace forge {

ObjectTable ObjectTable::instance;

Object::Object() { ObjectTable::Get().Add(this, slotIndex, slotGeneration); }

Object::~Object() { ObjectTable::Get().Remove(slotIndex); }

void ObjectTable::Add(Object* object, uint32_t& index, uint32_t& generation) {
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(entries.size());
        entries.emplace_back();
    }
    entries[index].object = object;
    generation = entries[index].generation;
}

void ObjectTable::Remove(uint32_t index) {
    Entry& e = entries[index];
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;  // generation 0 is reserved for null Refs
    freeList.push_back(index);
}

}  // namespace forge
