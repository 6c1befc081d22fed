#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace forge {

class Component;
class GameObject;
class Transform;
class World;

// What switching an object on or off reaches: the objects below it whose own switch lets the
// change through, in tree order, and their components but the Transforms. Kept by the object
// while the tree below it stays as it was, so a pooled copy goes in and out of play in one
// pass over two arrays instead of a walk through its tree.
struct ActivationPlan {
    std::vector<GameObject*> nodes;
    std::vector<Transform*> transforms;  // of `nodes`, index for index
    std::vector<Component*> components;
    int pins = 0;  // activations now walking it: it is not refilled under them
};

// A scene object: a name, a tag, a layer, an active switch, a Transform and the components it
// owns. Made and destroyed through its World.
class GameObject : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layerIndex; }
    void SetLayer(int layer);  // clamped to 0..31
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return activeSelfFlag; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    Transform& transform() const { return *transformComponent; }
    World& world() const { return *owningWorld; }
    bool IsDestroyQueued() const { return destroyQueued; }
    // This object or one of its parents is queued for destroy: it goes at the end of the frame.
    bool IsDestroyQueuedInHierarchy() const {
        for (const GameObject* g = this; g; g = g->Parent())
            if (g->destroyQueued) return true;
        return false;
    }
    uint64_t CreationIndex() const { return sequence; }
    // Grows whenever the tree below this object (or the object itself) gains, loses or
    // reorders a child or a component. Switching an object on or off leaves it as it is. A
    // cache of what lies below, such as a canvas's list of its widgets, keeps the revision it
    // was made at and is made again when it moves on.
    uint32_t TreeRevision() const { return treeRevision; }

    // Adds a component. On an active object Awake and OnEnable run inside this call.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Adds a component of a class known only at run time (loaders). Null when the class has no
    // default constructor.
    Component* AddComponentOfType(const struct ComponentType& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Hierarchy shortcuts through the Transform.
    size_t ChildCount() const;
    GameObject& Child(size_t index) const;
    GameObject* Parent() const;

    // From the same size-class slabs as components: the objects of a copy made in one go sit
    // side by side with their transforms, so walking a copy's tree (activating a pooled copy,
    // marking it moved) reads memory in order.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);

    Component& AddComponentObject(std::unique_ptr<Component> component, const struct ComponentType& type);
    // The tree below this object changed (a child, a component or a switch): the plans of this
    // object and of every ancestor are made again when next used.
    void StalePlans();
    // The same for a switch of a child, which changes what its activation reaches but not the
    // shape of the tree: TreeRevision stays.
    void StaleSwitchPlans();

    World* owningWorld;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    uint64_t sequence = 0;
    int layerIndex = 0;
    bool activeSelfFlag = true;
    bool activeInHierarchy = true;
    bool destroyQueued = false;
    bool inDestroyWalk = false;  // collected by the destroy walk now running over its tree
    bool constructing = false;  // made by Instantiate or a loader: hooks run once it is complete
    bool planStale = true;      // `plan` may not match the tree below
    uint32_t treeRevision = 0;  // see TreeRevision
    std::unique_ptr<ActivationPlan> plan;
};

}  // namespace forge

#include "engine/core/ComponentType.h"

namespace forge {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponentObject(std::move(c), TypeOf<T>());
    return ref;
}

namespace detail {
// Deduced, so that it is checked where Component is complete.
template <class T, class C>
bool ComponentIs(const C& c) {
    return c.Type().template Is<T>(c);
}
}  // namespace detail

// A component is checked against T through its class's record (every component's dynamic
// class is the one it was made as), not by a dynamic_cast per component per call.
template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_base_of_v<Component, T>) {
        for (const auto& c : components)
            if (detail::ComponentIs<T>(*c)) return static_cast<T*>(c.get());
    } else {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if constexpr (std::is_base_of_v<Component, T>) {
        for (const auto& c : components)
            if (detail::ComponentIs<T>(*c)) out.push_back(static_cast<T*>(c.get()));
    } else {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (size_t i = 0; i < ChildCount(); ++i)
        if (auto* t = Child(i).GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (size_t i = 0; i < ChildCount(); ++i)
        for (auto* t : Child(i).GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->Parent())
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace forge
