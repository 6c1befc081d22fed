#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace forge {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
FORGE_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger);

// One named parameter. Only the value of its type is used: a trigger keeps its state in
// boolValue. In data: { "name": "Speed", "type": "Float", "floatValue": 0 }.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;

    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("type", type);
        v("floatValue", floatValue);
        v("intValue", intValue);
        v("boolValue", boolValue);
    }
};

// The named parameters of a character's animation ("Speed", "Dead", "Ninja", ...) that game code
// sets and the procedural rigs read. Parameters declared in data start at their reflected
// values; a name nobody declared reads as 0 / false, and setting it creates it with the type of
// the setter. Setting or reading a parameter through another type converts the value (a bool is
// 1 or 0, a float is rounded to an int) and keeps the declared type.
//
// A trigger stays set until a rig consumes it (ConsumeTrigger) or it is reset: a trigger set in
// any phase of a frame reaches a rig that runs later, that frame or the next, and is seen once.
//
// The parameters are a small flat list searched by name, which beats hashing for the handful a
// character has; the component has no per-frame hook, so it costs nothing while nobody calls it.
// Callers that read the same names every frame look them up once (AnimatorParameterIds) and
// check the list's Layout stamp, which moves whenever a name could have moved.
class Animator : public Component {
public:
    // Whether a parameter's name is `name`. Names are short and looked up every frame by many
    // characters, so they are compared a word at a time in line, without a call.
    static bool SameName(const std::string& have, std::string_view name) {
        const size_t n = name.size();
        if (have.size() != n) return false;
        const char* a = have.data();
        const char* b = name.data();
        if (n > 16) return std::memcmp(a, b, n) == 0;
        // Two loads from each end cover every length from their size to twice it.
        auto same = [&](auto word) {
            decltype(word) x0, y0, x1, y1;
            std::memcpy(&x0, a, sizeof word);
            std::memcpy(&y0, b, sizeof word);
            std::memcpy(&x1, a + n - sizeof word, sizeof word);
            std::memcpy(&y1, b + n - sizeof word, sizeof word);
            return ((x0 ^ y0) | (x1 ^ y1)) == 0;
        };
        if (n >= 8) return same(uint64_t{});
        if (n >= 4) return same(uint32_t{});
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // Playback rate for the rigs (1 = normal; 0 freezes them).
    float speed = 1;

    // The list itself, for reading; it changes through the setters or as a whole.
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    void SetParameters(std::vector<AnimatorParameter> list) {
        parameters = std::move(list);
        layout = NewLayout();
        ++revision;
    }

    // Names the list's shape: the same stamp means every name is where it was when the stamp
    // was read. It moves when a setter adds a name and when the list is replaced, loaded or
    // copied in, and no two lists ever share a stamp (a new Animator, even where a destroyed
    // one lay, starts with a stamp of its own), so a caller holding positions checks this one
    // number and nothing else. Values change without moving it.
    uint64_t Layout() const { return layout; }
    // Moves whenever a value may have changed: a setter that changed one, a trigger consumed,
    // the list replaced, loaded or copied in. A reader that saw this Animator's Layout and
    // Revision before and sees both again knows that nothing it read has changed.
    uint32_t Revision() const { return revision; }

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    // Whether the trigger is set, leaving it set.
    bool GetTrigger(std::string_view name) const;
    // Whether the trigger is set, clearing it: true once per SetTrigger. On a parameter of
    // another type it reads like GetBool and changes nothing.
    bool ConsumeTrigger(std::string_view name);

    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    const AnimatorParameter* Find(std::string_view name) const;

    // The same reads by position in `parameters`, for callers that looked a name up once
    // (AnimatorParameterIds); -1 stands for a name the list does not have and reads as unset.
    int IndexOf(std::string_view name) const;
    float FloatAt(int index) const {
        if (index < 0) return 0.0f;
        const AnimatorParameter& p = parameters[static_cast<size_t>(index)];
        switch (p.type) {
            case AnimatorParameterType::Float: return p.floatValue;
            case AnimatorParameterType::Int: return static_cast<float>(p.intValue);
            default: return p.boolValue ? 1.0f : 0.0f;
        }
    }
    bool BoolAt(int index) const {
        if (index < 0) return false;
        const AnimatorParameter& p = parameters[static_cast<size_t>(index)];
        switch (p.type) {
            case AnimatorParameterType::Float: return p.floatValue != 0.0f;
            case AnimatorParameterType::Int: return p.intValue != 0;
            default: return p.boolValue;
        }
    }
    bool ConsumeTriggerAt(int index) {
        if (index < 0) return false;
        AnimatorParameter& p = parameters[static_cast<size_t>(index)];
        if (p.type != AnimatorParameterType::Trigger) return BoolAt(index);
        const bool set = p.boolValue;
        p.boolValue = false;
        revision += set ? 1 : 0;
        return set;
    }

    template <class V>
    void Reflect(V& v) {
        // A visitor may load or copy the list; which ones only read is not told, so any visit
        // counts as a change of shape.
        layout = NewLayout();
        ++revision;
        v("speed", speed);
        v("parameters", parameters);
        v.Method("SetTrigger", &Animator::SetTriggerFromData);
        v.Method("ResetTrigger", &Animator::ResetTriggerFromData);
    }

private:
    static uint64_t NewLayout() {
        static std::atomic<uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::vector<AnimatorParameter> parameters;
    uint64_t layout = NewLayout();
    uint32_t revision = 0;

    AnimatorParameter* FindMutable(std::string_view name);
    AnimatorParameter& FindOrAdd(std::string_view name, AnimatorParameterType type);
    void SetTriggerFromData(const std::string& name) { SetTrigger(name); }
    void ResetTriggerFromData(const std::string& name) { ResetTrigger(name); }
};

}  // namespace forge
