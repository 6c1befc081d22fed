/*
 * Keeps the table of services and reads a service's methods from a prototype made on demand, so
 * looking up a method needs no live instance.
 */
#include "engine/data/Service.h"

#include <algorithm>

#include "engine/data/EventList.h"

namespace forge {

Service::Service(const ComponentType& type, Component* (*instance)()) : type(&type), instance(instance) {}

Component& Service::Prototype() const {
    // Released from its owner on purpose: the object is reused by later calls and not freed here.
    if (!prototype) prototype = type->create().release();
    return *prototype;
}

std::shared_ptr<const MethodBinding> Service::FindMethod(std::string_view name) const {
    return EventList::FindMethod(*type, Prototype(), name);
}

std::vector<std::string> Service::MethodNames() const { return EventList::MethodNames(*type, Prototype()); }

ServiceRegistry& ServiceRegistry::Get() {
    // Built on the first call, so registrations made by static objects may come in any order.
    static ServiceRegistry registry;
    return registry;
}

const Service* ServiceRegistry::Find(std::string_view name) const {
    for (const Service* s : services)
        if (s->Name() == name) return s;
    return nullptr;
}

std::vector<std::string> ServiceRegistry::Names() const {
    std::vector<std::string> names;
    for (const Service* s : services) names.push_back(s->Name());
    std::sort(names.begin(), names.end());
    return names;
}

void ServiceRegistry::Add(const Service* service) {
    // The first service of a name wins; later ones are dropped.
    if (!Find(service->Name())) services.push_back(service);
}

}  // namespace forge
