#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace forge {

// One point where two solid colliders touch, as seen from the side that receives it.
struct ContactPoint {
    Vector3 point{0, 0, 0};    // world position, midway between the two surfaces
    Vector3 normal{0, 1, 0};   // unit, from the other collider towards this one
    float separation = 0;      // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What OnCollisionEnter/Stay/Exit receive: the other side of a solid contact. Everything in it
// is a Ref, so a Collision can be kept after the call without dangling.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Transform> transform;    // the other collider's transform
    Ref<Rigidbody> rigidbody;    // the other side's body; null when it is static
    std::vector<ContactPoint> contacts;  // empty on exit
    // The other side's velocity minus this side's, as they met (before the step resolved it).
    Vector3 relativeVelocity{0, 0, 0};

    // The first contact point (the origin when there is none, as on exit).
    Vector3 point() const { return contacts.empty() ? Vector3(0, 0, 0) : contacts.front().point; }
};

}  // namespace forge
