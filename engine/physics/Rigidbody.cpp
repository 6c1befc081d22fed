/*
 * Holds a body's settings and velocities on the component side and passes them to the physics
 * world that owns the simulation. Setters for settings store the value and mark the body dirty, so
 * Bullet sees it at the next flush. Velocities go straight to the Bullet body if there is one, and
 * are stored for when there is none. Forces, waking and sleeping need a current body, so they
 * flush pending changes first.
 */
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace forge {

// Defined here because the header only forward-declares btRigidBody, and unique_ptr needs the full
// type to delete it.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { world().GetSystem<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
    if (physics) physics->Unregister(*this);
}

// Flushing applies the whole world's pending changes, not just this body's. The result is null if
// the body is unregistered or still not in Bullet afterwards, so callers must check it.
btRigidBody* Rigidbody::LiveBody() const {
    if (!physics) return nullptr;
    if (dirty || !inBullet) physics->Flush();
    return inBullet ? rb.get() : nullptr;
}

void Rigidbody::Wake() {
    // The forced form activates whatever the body's flags and restarts its sleep timer.
    rb->activate(true);
    // The step's sync looks only at bodies it knows may be awake.
    if (physics) physics->NoteAwake(*this);
}

Vector3 Rigidbody::StartVelocity() const { return physics ? physics->StartVelocity(*this) : Vector3(0, 0, 0); }

void Rigidbody::SettingsChanged() {
    if (physics) physics->MarkDirty(*this);
}

void Rigidbody::SetMass(float value) {
    // Keeps the mass above zero, which Bullet reads as a static body: SetMass(0) stores 1e-4.
    value = std::max(value, 1e-4f);
    if (value == massValue) return;
    massValue = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
    // Negative drag would speed the body up, so -0.5 is stored as 0.
    dragValue = std::max(value, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDragValue = std::max(value, 0.0f);
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
    if (value == gravityOn) return;
    gravityOn = value;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
    if (value == kinematic) return;
    kinematic = value;
    // Neither a kinematic body's motion nor a dynamic body's speed carries over the switch.
    storedVelocity = storedAngularVelocity = Vector3(0, 0, 0);
    // velocity() reads the Bullet body once it exists, so clearing the stored values alone would
    // not be enough.
    if (rb) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    // Drops bits outside the six axes before comparing: 65 becomes 1, and stray bits alone cause
    // no rebuild.
    int bits = static_cast<int>(value) & static_cast<int>(RigidbodyConstraints::FreezeAll);
    if (bits == constraintBits) return;
    constraintBits = bits;
    SettingsChanged();
}

Vector3 Rigidbody::velocity() const { return rb ? bt::FromBt(rb->getLinearVelocity()) : storedVelocity; }

void Rigidbody::SetVelocity(const Vector3& value) {
    storedVelocity = value;
    if (!rb) return;
    rb->setLinearVelocity(bt::ToBt(value));
    // Setting a velocity does not wake a sleeping Bullet body, so it would otherwise stay put.
    if (inBullet && !kinematic) Wake();
}

Vector3 Rigidbody::angularVelocity() const {
    return rb ? bt::FromBt(rb->getAngularVelocity()) : storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    storedAngularVelocity = value;
    if (!rb) return;
    rb->setAngularVelocity(bt::ToBt(value));
    if (inBullet && !kinematic) Wake();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (kinematic) return;
    // Fetched before use so that a mass or constraint changed just now is already in effect.
    btRigidBody* body = LiveBody();
    if (!body) return;
    // Bullet's apply calls do not wake the body themselves.
    Wake();
    btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Bullet divides force by mass, so multiplying first cancels it: 3 m/s² on 2 kg becomes 6
        // N.
        case ForceMode::Acceleration: body->applyCentralForce(f * std::max(massValue, 1e-4f)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls scale by the per-axis linear factor but a direct
            // set does not; a factor of 0 leaves that axis's speed unchanged.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (kinematic) return;
    btRigidBody* body = LiveBody();
    if (!body) return;
    Wake();
    btVector3 t = bt::ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Acceleration: {
            btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
            // Torque is inertia times angular acceleration, and Bullet keeps the inverse: 0.5
            // about an axis means inertia 2, so 3 rad/s² needs torque 6. With zero inverse inertia
            // about some axis the matrix cannot be inverted, and no torque is applied.
            if (inertia.determinant() != 0) body->applyTorque(inertia.inverse() * t);
            break;
        }
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
}

// Reads the state without flushing, so a body still waiting to enter Bullet counts as not
// sleeping.
bool Rigidbody::IsSleeping() const { return rb && inBullet && rb->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    if (kinematic) return;
    if (LiveBody()) Wake();
}

void Rigidbody::Sleep() {
    if (kinematic) return;
    btRigidBody* body = LiveBody();
    if (!body) return;
    // Cleared so the body reports no speed while asleep and does not resume its old motion when
    // woken.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // The plain setter is ignored while deactivation is disabled on a body; the forced one is not.
    body->forceActivationState(ISLAND_SLEEPING);
}

FORGE_COMPONENT(Rigidbody);

}  // namespace forge
