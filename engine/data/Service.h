#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"

namespace forge {

struct MethodBinding;

// A scene service: a component class of which a scene holds one, reachable through its
// class-wide instance slot. Event lists in data call its declared methods by the class name
// (`{"service": "GameManager", "method": "Win"}`) wherever the list lives, so a level or a
// screen file needs no relay object to reach the game's singletons.
class Service {
public:
    Service(const ComponentType& type, Component* (*instance)());

    const std::string& Name() const { return type->name; }
    const ComponentType& Type() const { return *type; }
    // The live instance in the running scene, or null when the scene holds none.
    Component* Instance() const { return instance(); }

    // The method `name` the class declares in its Reflect, or null; and all their names.
    std::shared_ptr<const MethodBinding> FindMethod(std::string_view name) const;
    std::vector<std::string> MethodNames() const;
    // An object a class-wide method (which ignores its object) is called on when no instance
    // is in the scene.
    Component& Prototype() const;

private:
    const ComponentType* type;
    Component* (*instance)();
    // Made on first use, for reading Reflect, and kept for the process: it is never in a
    // World, and freeing it at exit could outlive the allocator components come from.
    mutable Component* prototype = nullptr;
};

class ServiceRegistry {
public:
    static ServiceRegistry& Get();
    const Service* Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    void Add(const Service* service);

private:
    std::vector<const Service*> services;
};

namespace detail {
template <class T>
struct ServiceRegistration {
    static_assert(std::is_default_constructible_v<T>, "a service's methods are read from a default-made instance");
    explicit ServiceRegistration(Component* (*instance)()) : service(TypeOf<T>(), instance) {
        ServiceRegistry::Get().Add(&service);
    }
    Service service;
};
}  // namespace detail

}  // namespace forge

// Makes a singleton component callable from event lists by its class name, through its
// class-wide instance slot. Place it after FORGE_COMPONENT(T), at namespace scope:
//     FORGE_SERVICE(GameManager, inst);
#define FORGE_SERVICE(T, slot)                                                                       \
    [[maybe_unused]] static ::forge::detail::ServiceRegistration<T> forge_service_##T {               \
        []() -> ::forge::Component* { return T::slot.Get(); }                                         \
    }
