#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Listeners.h"
#include "engine/core/Reflect.h"

namespace forge {

class Component;
class Collider;
struct Collision;

// What the engine knows about one component class: how to make one, which hooks it overrides,
// and how to walk its inspector values.
struct ComponentType {
    std::string name;
    const std::type_info* info = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for classes without a default constructor
    void (*reflect)(Component&, FieldVisitor&) = nullptr;
    uint32_t hooks = 0;
    // Set for a class that lets switching go past its OnEnable and OnDisable (FlipsItsSwitch):
    // components that have been in play once are taken in or out by one direct call for a
    // whole run of them, each already marked live or not.
    void (*flip)(Component* const* items, size_t count, bool on) = nullptr;
    // Class-wide events the class listens to while enabled (its static Listen), in order.
    std::vector<ListenEntry> listens;

    // Whether a component of this class is a `T` (the class itself or one derived from it), as
    // GetComponent<T> asks. The answer for a pair of classes never changes, so the class
    // hierarchy is searched once per pair; after that a question is an array read.
    template <class T>
    bool Is(const Component& sample) const;

private:
    bool IsSlow(uint32_t query, bool answer) const;
    // By query number (one per asked-for class): 0 = not asked yet, 1 = yes, 2 = no.
    mutable std::vector<uint8_t> isA;
};

namespace detail {
uint32_t NextTypeQuery();
template <class T>
uint32_t TypeQuery() {
    static const uint32_t query = NextTypeQuery();
    return query;
}
}  // namespace detail

template <class T>
bool ComponentType::Is(const Component& sample) const {
    if constexpr (std::is_base_of_v<T, Component>) {
        return true;  // Component itself, or one of its own bases
    } else {
        const uint32_t q = detail::TypeQuery<T>();
        if (q < isA.size() && isA[q] != 0) [[likely]]
            return isA[q] == 1;
        return IsSlow(q, dynamic_cast<const T*>(&sample) != nullptr);
    }
}

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    // Types known by name (declared with FORGE_COMPONENT), for loading from data.
    const ComponentType* Find(const std::string& name) const;
    std::vector<const ComponentType*> All() const;
    void AddNamed(const ComponentType* type);

private:
    std::vector<const ComponentType*> named;
};

namespace detail {
template <class T>
constexpr uint32_t HooksOf() {
    // A hook a class does not declare has the base's member type; public overrides are seen here.
    uint32_t h = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= 1u << 0;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= 1u << 1;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= 1u << 2;
    using ContactHook = void (Component::*)(Collider&);
    using CollisionHook = void (Component::*)(Collision&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), ContactHook>) h |= 1u << 5;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), ContactHook>) h |= 1u << 6;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), ContactHook>) h |= 1u << 7;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>) h |= 1u << 8;
    if (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook>) h |= 1u << 9;
    if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>) h |= 1u << 10;
    if (h & (0x3fu << 5)) h |= 1u << 3;  // any of them: kHookContacts (the bits as HookBits names them)
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= 1u << 4;
    return h;
}
std::string ShortTypeName(const std::type_info& info);

// A class may let a switch of its components skip the virtual OnEnable and OnDisable. It
// declares
//     using Flipped = TheClass;
//     static void Flip(Component* const* items, size_t count, bool on);
// where Flip with `on` true does for each item all that TheClass's OnEnable does, and with
// `on` false all that its OnDisable does, and nothing that another component could see
// midway through the run. A class derived from it keeps the shortcut only while it overrides neither
// hook, so a subclass that does more when enabled is never skipped past.
// Update, LateUpdate and FixedUpdate, the hooks with a list of the World's (kHookListed).
inline constexpr uint32_t kListedHookBits = 0x7u;

template <class T>
constexpr bool FlipsItsSwitch() {
    if constexpr (requires { typename T::Flipped; }) {
        using F = typename T::Flipped;
        return std::is_same_v<decltype(&T::OnEnable), void (F::*)()> &&
               std::is_same_v<decltype(&T::OnDisable), void (F::*)()>;
    } else {
        return false;
    }
}
}  // namespace detail

template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = detail::ShortTypeName(typeid(T));
        t.info = &typeid(T);
        if constexpr (std::is_default_constructible_v<T>) {
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        if constexpr (Reflectable<T>) {
            t.reflect = [](Component& c, FieldVisitor& v) {
                ReflectAdapter a{v};
                static_cast<T&>(c).Reflect(a);
            };
        } else {
            t.reflect = [](Component&, FieldVisitor&) {};
        }
        t.hooks = detail::HooksOf<T>();
        if constexpr (Listening<T>) {
            Listeners<T> on(t.listens);
            T::Listen(on);
        }
        // Joining or leaving a hook list or an event is part of a switch the shortcut would
        // leave out.
        if constexpr (detail::FlipsItsSwitch<T>()) {
            if (t.listens.empty() && !(t.hooks & detail::kListedHookBits)) t.flip = &T::Flip;
        }
        return t;
    }();
    return type;
}

namespace detail {
template <class T>
struct NamedRegistration {
    NamedRegistration() { ComponentRegistry::Get().AddNamed(&TypeOf<T>()); }
};
}  // namespace detail

}  // namespace forge

// Makes a component class known by its name to loaders and tools. Place it after the class, at
// namespace scope, in the class's source file.
#define FORGE_COMPONENT(T) \
    [[maybe_unused]] static const ::forge::detail::NamedRegistration<T> forge_registration_##T {}
