/*
 * Looks up a character's animation parameters by name, adds them on first set and converts values
 * to the type each parameter already has. A setter gets its parameter from FindOrAdd, writes it,
 * and moves the revision when the write changed the value. Most named reads turn the name into a
 * position and use the by-index reads, where -1 reads as unset.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/ComponentType.h"

namespace forge {

namespace {

using Type = AnimatorParameterType;

// Writes a number into a parameter of any type; whether its value changed.
bool Store(AnimatorParameter& p, float value) {
    switch (p.type) {
        case Type::Float: {
            // Compares bits, not numbers: storing the same NaN again is no change, while 0 to -0
            // is one.
            const bool changed = std::memcmp(&p.floatValue, &value, sizeof value) != 0;
            p.floatValue = value;
            return changed;
        }
        case Type::Int: {
            // Halves round away from zero: 2.5 is stored as 3, -2.5 as -3.
            const int n = static_cast<int>(std::lround(value));
            return std::exchange(p.intValue, n) != n;
        }
        case Type::Bool:
        case Type::Trigger: return std::exchange(p.boolValue, value != 0.0f) != (value != 0.0f);
    }
    return false;
}

float AsFloat(const AnimatorParameter& p) {
    switch (p.type) {
        case Type::Float: return p.floatValue;
        case Type::Int: return static_cast<float>(p.intValue);
        case Type::Bool:
        case Type::Trigger: return p.boolValue ? 1.0f : 0.0f;
    }
    return 0.0f;
}

}  // namespace

const AnimatorParameter* Animator::Find(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (SameName(p.name, name)) return &p;
    return nullptr;
}

AnimatorParameter* Animator::FindMutable(std::string_view name) {
    return const_cast<AnimatorParameter*>(static_cast<const Animator*>(this)->Find(name));
}

// The type counts only for a new name. Growing the list may move its elements, so earlier pointers
// into it can dangle; the new layout stamp makes holders of positions look them up again.
AnimatorParameter& Animator::FindOrAdd(std::string_view name, AnimatorParameterType type) {
    if (AnimatorParameter* p = FindMutable(name)) return *p;
    AnimatorParameter& p = parameters.emplace_back();
    p.name = name;
    p.type = type;
    layout = NewLayout();
    ++revision;
    return p;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Store(FindOrAdd(name, Type::Float), value)) ++revision;
}

void Animator::SetInteger(std::string_view name, int value) {
    AnimatorParameter& p = FindOrAdd(name, Type::Int);
    bool changed;
    // Through a float, 16777217 would be stored as 16777216.
    if (p.type == Type::Int) changed = std::exchange(p.intValue, value) != value;  // exact, beyond float precision
    else changed = Store(p, static_cast<float>(value));
    if (changed) ++revision;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Store(FindOrAdd(name, Type::Bool), value ? 1.0f : 0.0f)) ++revision;
}

void Animator::SetTrigger(std::string_view name) {
    if (Store(FindOrAdd(name, Type::Trigger), 1.0f)) ++revision;
}

void Animator::ResetTrigger(std::string_view name) {
    // Unlike the setters, leaves an undeclared name out of the list.
    if (AnimatorParameter* p = FindMutable(name))
        if (Store(*p, 0.0f)) ++revision;
}

int Animator::IndexOf(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    // The elements are contiguous, so the pointer difference is the index.
    return p ? static_cast<int>(p - parameters.data()) : -1;
}

float Animator::GetFloat(std::string_view name) const { return FloatAt(IndexOf(name)); }

int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = Find(name);
    if (!p) return 0;
    // An Int skips the float round trip, which would lose large values.
    return p->type == Type::Int ? p->intValue : static_cast<int>(std::lround(AsFloat(*p)));
}

bool Animator::GetBool(std::string_view name) const { return BoolAt(IndexOf(name)); }

bool Animator::GetTrigger(std::string_view name) const { return GetBool(name); }

bool Animator::ConsumeTrigger(std::string_view name) { return ConsumeTriggerAt(IndexOf(name)); }

FORGE_COMPONENT(Animator);

}  // namespace forge
