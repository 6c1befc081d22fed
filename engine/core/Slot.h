#pragma once
#include "engine/core/Ref.h"

namespace forge {

class SlotBase {
public:
    virtual ~SlotBase() = default;
    virtual void Clear() = 0;

protected:
    void Register();
    bool registered = false;
    friend class World;
};

// A class-wide instance slot: `static forge::Slot<GameManager> inst;`, written by the one
// component of its kind when it is created. It holds a Ref, so it reads null once that
// component is destroyed, and the running World clears it at teardown.
template <class T>
class Slot : public SlotBase {
public:
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    Slot& operator=(T* object) {
        Register();
        ref = Ref<T>(object);
        return *this;
    }
    Slot& operator=(std::nullptr_t) {
        ref.Reset();
        return *this;
    }
    T* Get() const { return ref.Get(); }
    T* operator->() const { return ref.Get(); }
    T& operator*() const { return *ref.Get(); }
    explicit operator bool() const { return ref.Get() != nullptr; }
    friend bool operator==(const Slot& s, const T* p) { return s.Get() == p; }
    friend bool operator==(const Slot& s, std::nullptr_t) { return s.Get() == nullptr; }
    Ref<T> AsRef() const { return ref; }
    void Clear() override {
        ref.Reset();
        registered = false;
    }

private:
    Ref<T> ref;
};

}  // namespace forge

namespace forge {

// A class-wide value (`static forge::ClassValue<int> Money;`): reads and writes like the value
// itself, and goes back to its initial value when the World it was written in is torn down,
// so class-wide state never leaks from one game (or test) into the next.
template <class T>
class ClassValue : public SlotBase {
public:
    ClassValue() = default;
    explicit ClassValue(T initial) : value(initial), initialValue(initial) {}
    ClassValue(const ClassValue&) = delete;

    operator const T&() const { return value; }
    const T& Get() const { return value; }
    ClassValue& operator=(const T& v) {
        Register();
        value = v;
        return *this;
    }
    ClassValue& operator=(const ClassValue& other) { return *this = other.value; }
    ClassValue& operator+=(const T& v) { return *this = value + v; }
    ClassValue& operator-=(const T& v) { return *this = value - v; }
    void Clear() override {
        value = initialValue;
        registered = false;
    }

private:
    T value{};
    T initialValue{};
};

}  // namespace forge
