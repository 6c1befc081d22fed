/*
 * Turns a capsule's radius, full height and axis into a Bullet shape; the setters clamp negative
 * dimensions to zero and report only real changes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>

namespace forge {

void CapsuleCollider::SetRadius(float value) {
    value = std::max(value, 0.0f);
    if (value == radiusValue) return;
    radiusValue = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    value = std::max(value, 0.0f);
    if (value == heightValue) return;
    heightValue = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis value) {
    if (value == axis) return;
    axis = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    int a = axis == Axis::X ? 0 : axis == Axis::Z ? 2 : 1;
    float along = scale[a];
    float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    float r = radiusValue * across;
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > 0)) return nullptr;
    float length = std::max(heightValue * along, 2 * r);
    // Bullet's capsule height excludes the caps, so the diameter comes off: radius 0.5, height 2
    // and scale (1, 3, 2) along Y give r 1, length 6, cylinder 4.
    float cylinder = length - 2 * r;
    switch (axis) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

FORGE_COMPONENT(CapsuleCollider);

}  // namespace forge
