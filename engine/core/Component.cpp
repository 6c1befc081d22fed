/*
 * Forwards a component's requests to the World its owner belongs to: a change of the enabled flag
 * is reported there, and routines and delayed calls go to that World's scheduler with the
 * component as their owner. The routine and invoke calls reach the World through the owner, so it
 * must be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"
#include "engine/core/SlabAllocator.h"

namespace forge {

namespace {
// A component class whose first field is four bytes wide keeps it on the header's line.
struct LayoutProbe : Component {
    float first = 0;
};
static_assert(sizeof(LayoutProbe) <= 64, "the Component header outgrew its cache line");
// The class record's hooks are worked out where HookBits cannot be named; they must agree.
static_assert(kHookEachContact == (0x3fu << 5) && kHookContacts == (1u << 3), "HooksOf and HookBits disagree");
static_assert(kHookListed == detail::kListedHookBits, "the class record's listed hooks and HookBits disagree");
}  // namespace

Component::~Component() = default;

World& Component::world() const { return owner->world(); }

void Component::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    // Stored before the World is told, so OnEnabledChanged finds the new value. Without an owner
    // only the flag changes.
    enabledSelf = value;
    if (owner) owner->world().OnEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return world().Routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { world().Routines().Stop(handle); }
void Component::StopAllRoutines() { world().Routines().StopAllOf(*this); }
size_t Component::RunningRoutineCount() const { return world().Routines().CountOf(*this); }

void Component::Invoke(std::function<void()> callback, float delay) {
    // The negative interval stands where InvokeRepeating passes its period, as this call has none.
    world().Routines().AddInvoke(*this, std::move(callback), delay, -1.0f);
}
void Component::InvokeRepeating(std::function<void()> callback, float delay, float interval) {
    world().Routines().AddInvoke(*this, std::move(callback), delay, interval);
}
void Component::CancelInvoke() { world().Routines().CancelInvokesOf(*this); }
bool Component::IsInvoking() const { return world().Routines().HasInvokes(*this); }

}  // namespace forge

namespace forge {

void* Component::operator new(size_t size) { return SlabAllocator::Get().Allocate(size); }
// The virtual destructor makes this the size of the most derived class, matching what Allocate was
// given.
void Component::operator delete(void* p, size_t size) { SlabAllocator::Get().Free(p, size); }

}  // namespace forge
