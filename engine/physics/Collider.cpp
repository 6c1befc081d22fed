/*
 * Passes a collider's enabling, disabling and changed values on to the physics world; while it is
 * not registered there, the setters just store the value.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace forge {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (physics) physics->Unregister(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    if (physics) physics->MarkDirty(*this);
}

void Collider::SetCenter(const Vector3& value) {
    if (centerOffset == value) return;
    centerOffset = value;
    if (physics) physics->MarkDirty(*this);
}

void Collider::ShapeChanged() {
    // Set even while unregistered, so a dimension changed then still marks the earlier shape as
    // outdated.
    shapeDirty = true;
    if (physics) physics->MarkDirty(*this);
}

}  // namespace forge
