/*
 * Builds a Bullet sphere from the stored radius and the scale, and calls ShapeChanged only when
 * the clamped radius differs from the stored one.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace forge {

void SphereCollider::SetRadius(float value) {
    value = std::max(value, 0.0f);
    if (value == radiusValue) return;
    radiusValue = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    float r = radiusValue * std::max({scale.x, scale.y, scale.z});
    // Written as a negation so that a NaN radius also gives no shape.
    if (!(r > 0)) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

FORGE_COMPONENT(SphereCollider);

}  // namespace forge
