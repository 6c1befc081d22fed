/*
 * Stores method calls set up in advance and runs them later in order. Add finds a method by name
 * by letting the class's reflect function report its methods to a visitor, checks the argument,
 * and only then appends the call. Invoke works out the receiver afresh for each call, since a
 * target or service instance may have gone since it was added. VisitRefs exposes the stored
 * references to other visitors.
 */
#include "engine/data/EventList.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Service.h"

namespace forge {

namespace {

// Keeps the first method with the wanted name and ignores later ones. `name` is a view, so the
// text passed in must outlive the finder.
class MethodFinder final : public EmptyFieldVisitor {
public:
    explicit MethodFinder(std::string_view name) : name(name) {}
    void Method(const MethodBinding& b) override {
        // Copied to shared ownership so that the binding remains usable after the reflect walk
        // ends.
        if (!found && name == b.name) found = std::make_shared<const MethodBinding>(b);
    }
    std::string_view name;
    std::shared_ptr<const MethodBinding> found;
};

class MethodLister final : public EmptyFieldVisitor {
public:
    void Method(const MethodBinding& b) override { names.emplace_back(b.name); }
    std::vector<std::string> names;
};

}  // namespace

void EventList::Invoke() const {
    // Indexing with a fresh size test keeps the walk valid when a call changes the list. If the
    // first of three calls clears it, the size is 0 when i is 1 and the loop ends; calls appended
    // meanwhile are run too.
    for (size_t i = 0; i < calls.size(); ++i) {
        // A copy: the called method may clear or replace this list.
        Call call = calls[i];
        if (!call.method) continue;
        if (call.service) {
            Component* instance = call.service->Instance();
            // A class-wide method can run on the service's prototype when the scene has no
            // instance; other methods need the instance and are logged and skipped.
            if (!instance && call.method->classWide) instance = &call.service->Prototype();
            if (!instance) {
                Log(call.service->Name() + " is not in this scene: " + call.method->name + " not called");
                continue;
            }
            call.method->call(*instance, call.arg);
            continue;
        }
        // Null when the component is gone; unlike a missing service, this is skipped without a log
        // line.
        Component* target = call.target.Get();
        if (!target) continue;
        call.method->call(*target, call.arg);
    }
}

std::shared_ptr<const MethodBinding> EventList::FindMethod(Component& component, std::string_view name) {
    return FindMethod(component.Type(), component, name);
}

std::shared_ptr<const MethodBinding> EventList::FindMethod(const ComponentType& type, Component& component,
                                                           std::string_view name) {
    MethodFinder finder(name);
    // Reflect reports fields as well as methods; the finder's base class ignores what it does not
    // override.
    type.reflect(component, finder);
    return finder.found;
}

std::vector<std::string> EventList::MethodNames(const ComponentType& type, Component& component) {
    MethodLister lister;
    type.reflect(component, lister);
    return lister.names;
}

const char* EventList::ArgKindName(MethodArgKind kind) {
    switch (kind) {
        case MethodArgKind::None: return "nothing";
        case MethodArgKind::Int: return "int";
        case MethodArgKind::Float: return "float";
        case MethodArgKind::Bool: return "bool";
        case MethodArgKind::String: return "string";
        case MethodArgKind::Ref: return "Ref";
    }
    return "?";
}

bool EventList::ArgFits(const MethodBinding& method, const MethodArg& arg, std::string* error) {
    // Indexed by the argument's variant index, so the entries must keep the order of MethodArg's
    // alternatives, and a new alternative needs an entry here.
    static constexpr MethodArgKind kindOfIndex[] = {MethodArgKind::None, MethodArgKind::Int, MethodArgKind::Float,
                                                    MethodArgKind::Bool, MethodArgKind::String, MethodArgKind::Ref};
    MethodArgKind given = kindOfIndex[arg.index()];
    // Kinds must match exactly: an int given to a method that takes a float is refused, not
    // converted.
    if (given != method.argKind) {
        if (error)
            *error = std::string(method.name) + " takes " + ArgKindName(method.argKind) + ", got " + ArgKindName(given);
        return false;
    }
    // The class is checked only when the Ref resolves to an object and the method has a refAccepts
    // test. An empty or stale Ref therefore passes.
    if (const auto* r = std::get_if<MethodArgRef>(&arg)) {
        const Object* o = ObjectTable::Get().Resolve(r->index, r->generation);
        if (o && method.refAccepts && !method.refAccepts(o)) {
            if (error) *error = std::string(method.name) + " takes a Ref to " + method.refTargetType;
            return false;
        }
    }
    return true;
}

bool EventList::Add(Component& target, std::string_view method, MethodArg arg, std::string* error) {
    std::shared_ptr<const MethodBinding> binding = FindMethod(target, method);
    if (!binding) {
        if (error) *error = target.Type().name + " declares no method \"" + std::string(method) + "\"";
        return false;
    }
    // Nothing is appended until both checks pass, so a failed Add leaves the list as it was.
    if (!ArgFits(*binding, arg, error)) return false;
    calls.push_back(Call{Ref<Component>(&target), nullptr, std::move(binding), std::move(arg)});
    return true;
}

bool EventList::Add(const Service& service, std::string_view method, MethodArg arg, std::string* error) {
    std::shared_ptr<const MethodBinding> binding = service.FindMethod(method);
    if (!binding) {
        if (error) *error = service.Name() + " declares no method \"" + std::string(method) + "\"";
        return false;
    }
    if (!ArgFits(*binding, arg, error)) return false;
    Call call;
    // Held as a plain pointer, so the service must outlive each list that names it.
    call.service = &service;
    call.method = std::move(binding);
    call.arg = std::move(arg);
    calls.push_back(std::move(call));
    return true;
}

// Hands out the stored references themselves, not copies, so a visitor can redirect them in place.
void CustomFieldTraits<EventList>::VisitRefs(EventList& list, FieldVisitor& visitor) {
    for (EventList::Call& call : list.calls) {
        ReflectAdapter::VisitValue(visitor, "target", call.target);
        if (auto* r = std::get_if<MethodArgRef>(&call.arg)) {
            // Points at the index and generation inside the stored argument. RefAccepts<Object> is
            // used because the argument carries no narrower class; ArgFits tests that against the
            // method.
            RefField f{&r->index, &r->generation, "forge::Object", &RefAccepts<Object>, false, false};
            visitor.RefValue("args", f);
        }
    }
}

}  // namespace forge
