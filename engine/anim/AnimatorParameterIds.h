#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/Animator.h"

namespace forge {

// A fixed set of parameter names that a caller reads every frame (a rig reads six), resolved
// to positions in an Animator's list once instead of searched by name on every read.
//
// The positions hold for as long as the Animator's Layout stamp stays the one they were found
// under; another Animator, or a list that gained a name or was replaced, has another stamp, and
// the names are looked up again. So an unchanged list costs one comparison a read.
template <size_t N>
class AnimatorParameterIds {
public:
    explicit constexpr AnimatorParameterIds(const std::array<std::string_view, N>& names) : names(names) {}

    // The position of each name in `a.Parameters()`, -1 where absent; pass them to FloatAt,
    // BoolAt and ConsumeTriggerAt. Valid until the list changes.
    const std::array<int, N>& For(const Animator& a) {
        if (a.Layout() != layout) [[unlikely]] Resolve(a);
        return index;
    }

private:
    void Resolve(const Animator& a) {
        for (size_t i = 0; i < N; ++i) index[i] = a.IndexOf(names[i]);
        layout = a.Layout();
    }

    std::array<std::string_view, N> names;
    std::array<int, N> index{};
    uint64_t layout = 0;  // no list has stamp 0
};

}  // namespace forge
