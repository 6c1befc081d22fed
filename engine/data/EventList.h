#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"

namespace forge {

class TemplateParser;
class Service;

// An ordered list of calls a level designer wires up in data: "when the gate opens, call
// PlayerScript.MultipleBy(3) on the player, then Door.Open() on the door". Only methods a
// component declares in its Reflect with v.Method("Name", &T::Name) can be called, with no
// argument or one int, float, bool, string or Ref. Calls whose target is gone are skipped.
// A call may name a scene service (engine/data/Service.h) instead of a target in its file: it
// reaches the service's instance in the running scene when the list is invoked.
//
// JSON form:
//     [ {"target": {"ref": "Player"}, "component": "PlayerScript", "method": "MultipleBy", "args": [3]},
//       {"target": {"ref": "Door", "component": "Door"}, "method": "Open"},
//       {"service": "GameManager", "method": "Win"} ]
class EventList {
public:
    struct Call {
        Ref<Component> target;
        const Service* service = nullptr;  // when set, the call goes to the service, not target
        std::shared_ptr<const MethodBinding> method;
        MethodArg arg;
    };

    // Calls every method in order. A call may change the list; the walk reads it afresh at
    // each step.
    void Invoke() const;

    // Appends a call of a method declared by `target`'s class. False, with `error` saying why
    // when given, if the class declares no such method or `arg` does not fit it.
    bool Add(Component& target, std::string_view method, MethodArg arg = {}, std::string* error = nullptr);
    // The same for a call of a scene service's method.
    bool Add(const Service& service, std::string_view method, MethodArg arg = {}, std::string* error = nullptr);
    void Clear() { calls.clear(); }
    size_t Count() const { return calls.size(); }
    bool Empty() const { return calls.empty(); }
    const std::vector<Call>& Calls() const { return calls; }

    // The method `name` that `component`'s class declares, or null.
    static std::shared_ptr<const MethodBinding> FindMethod(Component& component, std::string_view name);
    // The same for a component whose class is given apart (one not yet on a GameObject).
    static std::shared_ptr<const MethodBinding> FindMethod(const ComponentType& type, Component& component,
                                                           std::string_view name);
    // The names of the methods `component`'s class declares, in declaration order.
    static std::vector<std::string> MethodNames(const ComponentType& type, Component& component);
    // "int", "float", "bool", "string", "Ref" or "nothing".
    static const char* ArgKindName(MethodArgKind kind);
    // Whether `arg` may be passed to `method`: its kind, and for a Ref the object's class.
    static bool ArgFits(const MethodBinding& method, const MethodArg& arg, std::string* error);

private:
    friend class TemplateParser;
    friend struct CustomFieldTraits<EventList>;
    std::vector<Call> calls;
};

template <>
struct CustomFieldTraits<EventList> {
    static constexpr bool known = true;
    static constexpr const char* tag = "forge.EventList";
    // Targets and Ref arguments, so copies of a tree call the copies of its objects.
    static void VisitRefs(EventList& list, FieldVisitor& visitor);
};

}  // namespace forge
