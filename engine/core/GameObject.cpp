#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/SlabAllocator.h"
#include "engine/core/World.h"

namespace forge {

GameObject::GameObject(World& world, std::string name_) : name(std::move(name_)), owningWorld(&world) {}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform (first) goes last.
    while (!components.empty()) components.pop_back();
}

void* GameObject::operator new(size_t size) { return SlabAllocator::Get().Allocate(size); }
void GameObject::operator delete(void* p, size_t size) { SlabAllocator::Get().Free(p, size); }

void GameObject::SetLayer(int layer) {
    int value = std::clamp(layer, 0, 31);
    if (value == layerIndex) return;
    layerIndex = value;
    owningWorld->OnLayerChanged(*this);
}

void GameObject::StalePlans() {
    // Every ancestor: one of them may hold a fresh plan above a node that holds none.
    for (GameObject* g = this; g; g = g->Parent()) {
        g->planStale = true;
        ++g->treeRevision;
    }
}

void GameObject::StaleSwitchPlans() {
    for (GameObject* g = this; g; g = g->Parent()) g->planStale = true;
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    // Its own plan stays good: the switch decides what reaches the object, not what lies below.
    if (GameObject* p = Parent()) p->StaleSwitchPlans();
    owningWorld->RefreshActive(*this);
}

size_t GameObject::ChildCount() const { return transformComponent->childCount(); }
GameObject& GameObject::Child(size_t index) const { return transformComponent->GetChild(index).gameObject(); }
GameObject* GameObject::Parent() const {
    Transform* p = transformComponent->parent();
    return p ? &p->gameObject() : nullptr;
}

Component* GameObject::AddComponentOfType(const ComponentType& type) {
    if (!type.create) return nullptr;
    return &AddComponentObject(type.create(), type);
}

Component& GameObject::AddComponentObject(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c.owner = this;
    c.ownTransform = transformComponent;
    c.type = &type;
    components.push_back(std::move(component));
    StalePlans();
    owningWorld->OnComponentAdded(*this, c);
    return c;
}

}  // namespace forge
