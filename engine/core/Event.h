#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace forge {

// A class-wide list of parameterless callbacks, each keyed by (object, member):
//     static forge::Event onMainMenu;
// Components listen through their class's static Listen (engine/core/Listeners.h), which the
// World subscribes while the component is enabled; Subscribe/Unsubscribe are the engine's.
// A raise reaches the callbacks subscribed when it began, in subscription order; callbacks of
// objects destroyed since are skipped. The list belongs to the running World and is cleared
// when that World is torn down.
class Event {
public:
    Event() = default;
    explicit Event(const char* debugName) : name(debugName) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T>
    void Subscribe(T* object, void (T::*member)()) {
        static_assert(std::is_base_of_v<Object, T>, "subscribers are engine objects");
        static_assert(sizeof(member) <= sizeof(Entry::key), "member pointer too large");
        Entry e;
        e.index = object->SlotIndex();
        e.generation = object->SlotGeneration();
        std::memcpy(e.key, &member, sizeof(member));
        e.call = [](Object* o, const unsigned char* key) {
            void (T::*m)();
            std::memcpy(&m, key, sizeof(m));
            (static_cast<T*>(o)->*m)();
        };
        Add(e);
    }

    // Removes the most recent matching subscription; none is fine.
    template <class T>
    void Unsubscribe(T* object, void (T::*member)()) {
        unsigned char key[sizeof(Entry::key)] = {};
        std::memcpy(key, &member, sizeof(member));
        Remove(object->SlotIndex(), object->SlotGeneration(), key);
    }

    void Raise();
    size_t SubscriberCount() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear();
    const char* DebugName() const { return name; }
    // Subscriptions whose object is gone (it was destroyed without unsubscribing).
    size_t DeadSubscriberCount() const;

private:
    struct Entry {
        uint32_t index = 0, generation = 0;
        alignas(8) unsigned char key[16] = {};
        void (*call)(Object*, const unsigned char*) = nullptr;
    };
    void Add(const Entry& e);
    void Remove(uint32_t index, uint32_t generation, const unsigned char* key);

    const char* name = "event";
    std::vector<Entry> entries;
    bool registered = false;
    friend class World;
};

}  // namespace forge
