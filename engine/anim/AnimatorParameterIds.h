#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/anim/Animator.h"

namespace forge {

// A fixed set of parameter names that a caller reads every frame (a rig reads six), resolved
// to positions in an Animator's list once instead of searched by name on every read.
//
// The positions are looked up again when the caller hands a different Animator or the list
// moved or changed length (a setter adding a name, data or a copy assigning the list). A list
// rewritten in place to the same length is caught by checking the names already found, so a
// reorder or a rename never reads the wrong parameter.
template <size_t N>
class AnimatorParameterIds {
public:
    explicit constexpr AnimatorParameterIds(const std::array<std::string_view, N>& names) : names(names) {}

    // The position of each name in `a.parameters`, -1 where absent; pass them to FloatAt,
    // BoolAt and ConsumeTriggerAt. Valid until the list changes.
    const std::array<int, N>& For(const Animator& a) {
        if (&a != from || a.parameters.data() != data || a.parameters.size() != count || !FoundStillMatch(a)) Resolve(a);
        return index;
    }

private:
    bool FoundStillMatch(const Animator& a) const {
        for (size_t i = 0; i < N; ++i)
            if (index[i] >= 0 && !Animator::SameName(a.parameters[static_cast<size_t>(index[i])].name, names[i])) return false;
        return true;
    }

    void Resolve(const Animator& a) {
        for (size_t i = 0; i < N; ++i) index[i] = a.IndexOf(names[i]);
        from = &a;
        data = a.parameters.data();
        count = a.parameters.size();
    }

    std::array<std::string_view, N> names;
    std::array<int, N> index{};
    const Animator* from = nullptr;
    const AnimatorParameter* data = nullptr;
    size_t count = 0;
};

}  // namespace forge
