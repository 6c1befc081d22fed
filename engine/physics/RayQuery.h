#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

class btCollisionWorld;

namespace forge {

// Ray casts against the Bullet world, answered in colliders. Only the ray's layer mask filters
// (against each object's layer bit, its filter group); the objects' own collision masks, which
// encode the layer matrix, do not apply to rays.
class RayQuery {
public:
    // `direction` must be a unit vector and `length` finite and positive.
    static bool Nearest(btCollisionWorld& world, const Vector3& origin, const Vector3& direction, float length,
                        LayerMask mask, RaycastHit* hit);
    static std::vector<RaycastHit> All(btCollisionWorld& world, const Vector3& origin, const Vector3& direction,
                                       float length, LayerMask mask);
};

}  // namespace forge
