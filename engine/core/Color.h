/*
 * A plain value of four floats, with constant expressions for the common colours and a blend
 * between two of them.
 */
#pragma once

namespace forge {

// Linear RGBA, each channel in [0, 1].
struct Color {
    // A default colour is opaque white; Clear() is the all-zero one.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // From Black() to White(), t = 0.25 gives {0.25, 0.25, 0.25, 1}.
    static Color Lerp(const Color& a, const Color& b, float t);
};

}  // namespace forge
