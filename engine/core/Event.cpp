/*
 * Stores each subscription as an object's slot and generation plus a member key, and looks the
 * object up only when raising. The first Add made under a current World registers the event with
 * it; Clear ends that tie.
 */
#include "engine/core/Event.h"

#include "engine/core/World.h"

namespace forge {

void Event::Add(const Entry& e) {
    if (!registered) {
        // With no current World the entry is still kept, and the next Add tries again.
        if (World* w = World::Current()) {
            w->RegisterEvent(this);
            registered = true;
        }
    }
    entries.push_back(e);
}

void Event::Remove(uint32_t index, uint32_t generation, const unsigned char* key) {
    for (size_t i = entries.size(); i-- > 0;) {
        const Entry& e = entries[i];
        if (e.index == index && e.generation == generation && std::memcmp(e.key, key, sizeof(e.key)) == 0) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Event::Raise() {
    if (entries.empty()) return;
    // The list as it stood when the raise began: subscribing or unsubscribing inside a callback
    // changes the next raise only.
    std::vector<Entry> snapshot = entries;
    const ObjectTable& table = ObjectTable::Get();
    for (const Entry& e : snapshot) {
        // Resolved just before its call, since an earlier callback may have destroyed this object.
        if (Object* o = table.Resolve(e.index, e.generation)) e.call(o, e.key);
    }
}

void Event::Clear() {
    entries.clear();
    registered = false;
}

size_t Event::DeadSubscriberCount() const {
    size_t n = 0;
    for (const Entry& e : entries)
        if (!ObjectTable::Get().Resolve(e.index, e.generation)) ++n;
    return n;
}

}  // namespace forge
