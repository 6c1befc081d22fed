#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace forge {

// A handle to a scene object or component that reads as null once the object is destroyed.
// It holds the object's table slot and generation, never a pointer, so it can be kept across
// frames, copied into routines and stored in lists without ever dangling.
template <class T>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            index = object->SlotIndex();
            generation = object->SlotGeneration();
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {
        if (!other.Get()) {
            index = other.RawIndex();
            generation = other.RawGeneration();
        }
    }

    T* Get() const {
        return static_cast<T*>(ObjectTable::Get().Resolve(index, generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // A Ref that was never set, as opposed to one whose object is gone.
    bool IsUnset() const { return generation == 0; }

    uint32_t RawIndex() const { return index; }
    uint32_t RawGeneration() const { return generation; }

    void Reset() {
        index = 0;
        generation = 0;
    }

    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.index == b.RawIndex() && a.generation == b.RawGeneration();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    uint32_t index = 0;
    uint32_t generation = 0;
};

// Checked downcast: null when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace forge

template <class T>
struct std::hash<forge::Ref<T>> {
    size_t operator()(const forge::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(r.RawGeneration()) << 32) | r.RawIndex());
    }
};
