/*
 * Ties object lifetime to table slots: the constructor takes one and the base destructor, running
 * after derived ones, gives it back.
 */
#include "engine/core/Object.h"

namespace forge {

ObjectTable ObjectTable::instance;

Object::Object() { ObjectTable::Get().Add(this, slotIndex, slotGeneration); }

Object::~Object() { ObjectTable::Get().Remove(slotIndex); }

void ObjectTable::Add(Object* object, uint32_t& index, uint32_t& generation) {
    index = entries.Acquire();
    entries[index].object = object;
    generation = entries[index].generation;
}

void ObjectTable::Remove(uint32_t index) {
    entries[index].object = nullptr;
    entries.Release(index);
    // Lets holders of many Refs detect that something died.
    ++removals;
}

}  // namespace forge
