#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

class btCollisionShape;
class btRigidBody;

namespace forge {

class Collider;
class GameObject;
class PhysicsWorld;
class Transform;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton-seconds, at once: the velocity changes by impulse / mass
    VelocityChange,  // metres per second, at once, whatever the mass
};
FORGE_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

// Axes along which a body does not move or about which it does not turn; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// A simulated body: it moves its GameObject, and its GameObject moves it when placed by hand
// (a transform change between steps teleports the body and keeps its velocity). The solid
// colliders on its object and on its children form one compound shape that collides with the
// layer of the body's object; its triggers follow it as shapes of their own. A kinematic body is
// moved only by its transform and pushes dynamic ones.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return massValue; }
    void SetMass(float value);  // kilograms, at least 1e-4
    // Loss of speed: velocity is divided by (1 + drag * dt) each step.
    float drag() const { return dragValue; }
    void SetDrag(float value);
    float angularDrag() const { return angularDragValue; }
    void SetAngularDrag(float value);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool value);
    // Switching at run time keeps the pose; a body turning dynamic starts at rest.
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return static_cast<RigidbodyConstraints>(constraintBits); }
    void SetConstraints(RigidbodyConstraints value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vector3& value);
    // Ignored on kinematic bodies and on bodies not in the physics world (disabled, inactive).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while stops being simulated until something touches or wakes it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("mass", massValue);
        v("drag", dragValue);
        v("angularDrag", angularDragValue);
        v("useGravity", gravityOn);
        v("isKinematic", kinematic);
        v("constraints", constraintBits);
    }

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class RayQuery;

    // Makes the Bullet body now if it is still waiting for the next flush.
    btRigidBody* LiveBody() const;
    void SettingsChanged();
    // Wakes the Bullet body, which must exist.
    void Wake();
    // Its velocity as the last physics step started (zero if it was asleep then).
    Vector3 StartVelocity() const;

    // Bookkeeping of the physics world; valid while registered. What a step reads and writes
    // of an awake body is kept by the physics world beside its list of bodies, not here.
    PhysicsWorld* physics = nullptr;
    Transform* tf = nullptr;
    std::unique_ptr<btRigidBody> rb;
    int listIndex = -1;
    bool kinematic = false;
    bool inBullet = false;
    bool dirty = false;
    Vector3 centerOfMass{0, 0, 0};    // in the body's frame (object position and rotation)

    float massValue = 1.0f;
    float dragValue = 0.0f;
    float angularDragValue = 0.05f;
    bool gravityOn = true;
    int constraintBits = 0;

    GameObject* owner = nullptr;
    std::unique_ptr<btCollisionShape> bodyShape;  // compound of the solid colliders, or empty
    btCollisionShape* singleShape = nullptr;      // instead: the one solid collider's own shape
    // Shapes of children that left the compound; Bullet may still read them until the
    // compound is rebuilt at the next flush.
    std::vector<std::shared_ptr<btCollisionShape>> retiredShapes;
    std::vector<Collider*> solids;    // compound children, in child order
    std::vector<Collider*> attached;  // its triggers, as alone objects that follow it
    std::vector<Component*> listeners;  // components of its object that hear contacts
    Vector3 storedVelocity{0, 0, 0};  // until the Bullet body exists
    Vector3 storedAngularVelocity{0, 0, 0};
    int syncedLayer = -1;
    bool listenersValid = false;
    bool retired = false;      // queued for destroy, alone or with its object: out of play for good
    bool shapeDirty = true;
    bool solidsOnBody = false;  // every solid is on the body's own object: none moves inside it
};

}  // namespace forge
