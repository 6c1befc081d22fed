#include "engine/physics/SharedShapes.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <cmath>

namespace forge {

bool SharedShapes::KeyOf(const btCollisionShape& shape, Key& key) {
    const int type = shape.getShapeType();
    float axis = 0;
    switch (type) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE: break;
        // A capsule's bounds are the same along x and z; its axis tells which way it lies.
        case CAPSULE_SHAPE_PROXYTYPE: axis = static_cast<float>(static_cast<const btCapsuleShape&>(shape).getUpAxis()); break;
        default: return false;
    }
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    key = {static_cast<float>(type), axis, lo.x(), lo.y(), lo.z(), hi.x(), hi.y(), hi.z(), shape.getMargin()};
    // The table orders keys by value: a dimension that is not a number is kept apart.
    return std::none_of(key.begin(), key.end(), [](float v) { return std::isnan(v); });
}

std::shared_ptr<btCollisionShape> SharedShapes::Share(std::unique_ptr<btCollisionShape> shape) {
    if (!shape) return nullptr;
    Key key;
    if (!KeyOf(*shape, key)) return std::shared_ptr<btCollisionShape>(std::move(shape));
    std::weak_ptr<btCollisionShape>& slot = table[key];
    if (std::shared_ptr<btCollisionShape> held = slot.lock()) return held;
    std::shared_ptr<btCollisionShape> made(std::move(shape));
    slot = made;
    if (table.size() >= sweepAt) Sweep();
    return made;
}

void SharedShapes::Sweep() {
    std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
    sweepAt = std::max<size_t>(64, 2 * table.size());
}

}  // namespace forge
