#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/BulletMath.h"

namespace forge {

void BoxCollider::SetSize(const Vector3& value) {
    Vector3 v = glm::max(value, Vector3(0, 0, 0));
    if (v == sizeValue) return;
    sizeValue = v;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    Vector3 half = 0.5f * glm::abs(sizeValue) * scale;
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return nullptr;
    // Bullet's box keeps its outer faces at the half extents and shrinks its margin for thin boxes.
    return std::make_unique<btBoxShape>(bt::ToBt(half));
}

FORGE_COMPONENT(BoxCollider);

}  // namespace forge
