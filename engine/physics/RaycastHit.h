#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace forge {

// Where a ray met a collider. Refs, so a component may keep its last hit across frames.
struct RaycastHit {
    Vector3 point{0, 0, 0};    // world position on the collider's surface
    Vector3 normal{0, 0, 0};   // unit surface normal there, facing the ray's origin side
    float distance = 0;        // from the ray's origin along its direction
    Ref<Collider> collider;
    Ref<Transform> transform;  // the hit collider's transform
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
};

}  // namespace forge
