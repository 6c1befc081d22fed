#pragma once
#include <cstdint>
#include <limits>

namespace forge {

// Int arithmetic that stops at the ends of the range instead of wrapping. Money, scores and
// level numbers grow from content values and saved values alike; a sum past the range must
// stay the largest number rather than turn into a negative balance (and signed overflow is
// undefined besides).
constexpr int SaturatingAdd(int a, int b) {
    int64_t r = static_cast<int64_t>(a) + b;
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

constexpr int SaturatingMul(int a, int b) {
    int64_t r = static_cast<int64_t>(a) * b;
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace forge
