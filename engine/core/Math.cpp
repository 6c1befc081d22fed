/*
 * Rotation, angle and interpolation helpers on top of glm, taking and returning degrees where glm
 * works in radians. FromEuler and ToEuler both rest on the order Ry * Rx * Rz, so a change to one
 * needs the matching change in the other. RotateTowards builds on Angle, and DeltaAngle on Repeat,
 * so their rounding thresholds and ranges carry over.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace forge {

namespace {
constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;  // keeps 359.99998 from reading as a full turn
    return d;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion FromEuler(const Vector3& d) {
    // q = Ry * Rx * Rz: a vector is turned about z, then x, then y.
    return AngleAxis(d.y, Vec3::up) * AngleAxis(d.x, Vec3::right) * AngleAxis(d.z, Vec3::forward);
}

Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row]. For M = Ry Rx Rz, row 1 col 2 is -sin(x).
    float m12 = m[2][1];
    // Rounding can push m12 slightly past 1, where asin would return NaN.
    float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(m12) < 0.9999f) {
        // asin keeps x within -90 to 90, so cos(x) is positive here and cancels out of both atan2
        // calls. Angles may therefore come back as another triple for the same rotation: (100, 0,
        // 0) reads as (80, 180, 180).
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // With z at 0 the first column is (cos y, 0, -sin y), which is what y was read from.
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return IdentityRotation();
    Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f);
    // A zero up vector lands here too, since its cross product is also zero.
    if (glm::length(r) < 1e-6f) {
        // Up and forward are parallel: any right will do, pick one that is stable.
        r = glm::cross(std::abs(f.y) < 0.99f ? Vec3::up : Vec3::forward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) return IdentityRotation();
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is ignored.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Angles under about 0.16 degrees read as 0, which makes RotateTowards finish on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3; the cap at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// floor rounds down, so negatives wrap upwards: Repeat(-10, 360) is 350. The clamp absorbs
// rounding at the ends; length must not be zero.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Signed shortest turn in (-180, 180]: 350 to 10 gives 20, while 10 to 350 gives 340, then -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len < 1e-6f ? Vector3(0) : v / len;
}

}  // namespace forge
