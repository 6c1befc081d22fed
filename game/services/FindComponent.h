#pragma once
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"

namespace game {

// The component of type T on `go`: the first of exactly that type, found by comparing each
// component's registered type, else the first of a type made from it. Game code that asks for
// the same few types per soldier, per shot and per hit would otherwise pay a dynamic cast for
// every other component on the object.
template <class T>
T* FindComponent(const forge::GameObject& go) {
    for (const auto& c : go.Components())
        if (const std::type_info* info = c->Type().info; info && *info == typeid(T)) return static_cast<T*>(c.get());
    // A subclass of T is still a T.
    return go.GetComponent<T>();
}

}  // namespace game
