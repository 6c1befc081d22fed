#pragma once
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace forge {

// Space is left-handed: +x right, +y up, +z forward. The numbers of a rotation are the usual
// ones (a positive turn about y takes forward to right), so glm's quaternion algebra applies
// unchanged; only the meaning of the axes is fixed here.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

// Euler angles in degrees, applied about z first, then x, then y.
Quaternion FromEuler(const Vector3& degrees);
// The angles FromEuler would need, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

float Repeat(float t, float length);
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float Clamp01(float v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalized(const Vector3& v);  // zero stays zero

}  // namespace forge
