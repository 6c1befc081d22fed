/*
 * Holds the list of component classes known by name, and turns C++ type names into the short ones
 * that data uses. It also fills the per-class answer table that ComponentType::Is reads, growing
 * it as new classes are asked about.
 */
#include "engine/core/ComponentType.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace forge {

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, so registrations run by static initialisers in other source files can
    // arrive in any order.
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    for (const ComponentType* t : named)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::All() const { return named; }

void ComponentRegistry::AddNamed(const ComponentType* type) {
    if (std::find(named.begin(), named.end(), type) == named.end()) named.push_back(type);
}

const char* DemangledName(const std::type_info& type) {
    // Names are kept for the life of the process: they label fields in messages and tools.
    static std::vector<std::unique_ptr<std::string>> names;
    static std::vector<const std::type_info*> keys;
    for (size_t i = 0; i < keys.size(); ++i)
        if (*keys[i] == type) return names[i]->c_str();
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Each string has its own allocation, so pointers already handed out survive the vector
    // growing. A name that fails to demangle is kept raw.
    names.push_back(std::make_unique<std::string>(status == 0 && raw ? raw : type.name()));
    std::free(raw);
    keys.push_back(&type);
    return names.back()->c_str();
}

bool ComponentType::IsSlow(uint32_t query, bool answer) const {
    // New slots start at 0, not asked yet, so a skipped query is still worked out later.
    if (query >= isA.size()) isA.resize(query + 1, 0);
    isA[query] = answer ? 1 : 2;
    return answer;
}

namespace detail {
uint32_t NextTypeQuery() {
    static uint32_t next = 0;
    return next++;
}

std::string ShortTypeName(const std::type_info& info) {
    // "game::DynamicStack::Carrier" is known to data as "Carrier".
    std::string full = DemangledName(info);
    size_t angle = full.find('<');
    // Searching back from the angle bracket ignores scopes inside template arguments:
    // "game::Pool<game::Item>" gives "Pool<game::Item>".
    size_t cut = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}
}  // namespace detail

}  // namespace forge
