#pragma once
// Conversions between the engine's glm types and Bullet's, for the physics module's sources only
// (no public header includes Bullet).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace forge::bt {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace forge::bt
