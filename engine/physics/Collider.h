#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace forge {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

// A shape that takes part in contacts and ray casts. A collider belongs to the nearest enabled
// Rigidbody on its own object or up its parents and moves with it; without one it is static,
// or moved by its transform (the physics step picks up hand moves from Transform::Version()).
// Shapes scale with the transform's lossy scale. A collider with no volume (radius or size 0,
// scale 0) leaves the physics world until it has one again.
//
// Reflected values are read when the collider is enabled; change them at run time through the
// setters, which the next physics step (or query) applies.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    // Offset of the shape from the object's origin, in the object's local (scaled) space.
    const Vector3& center() const { return centerOffset; }
    void SetCenter(const Vector3& value);

    // The body this collider moves with, or null (static, moved by its transform, or not in
    // the physics world).
    Rigidbody* attachedRigidbody() const { return body; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("isTrigger", trigger);
        v("center", centerOffset);
    }

protected:
    // The shape in world units for the object's lossy scale (absolute values), centred on the
    // collider's origin; null when it has no volume.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Subclasses call this after one of their dimensions changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class RayQuery;

    enum class Placement : uint8_t {
        None,   // not in the Bullet world (disabled, no volume, or waiting for the next flush)
        Alone,  // its own Bullet object: static, transform-moved, or a trigger of a body
        Child,  // one child of its body's compound shape
    };

    bool trigger = false;
    Vector3 centerOffset{0, 0, 0};

    // Bookkeeping of the physics world; valid while registered (enabled on an active object).
    PhysicsWorld* physics = nullptr;
    Transform* tf = nullptr;
    GameObject* owner = nullptr;
    Rigidbody* body = nullptr;
    std::shared_ptr<btCollisionShape> shape;  // shared with the colliders of equal shape
    std::unique_ptr<btCollisionObject> object;  // made on first alone placement, kept for reuse
    // The components of its object that hear contacts, rebuilt after the object's component
    // list changes (the World tells the physics world).
    std::vector<Component*> listeners;
    Vector3 shapeScale{-1, -1, -1};              // the lossy scale `shape` was built for
    Vector3 childPosition{0, 0, 0};              // pose in the body's frame, when a child
    Quaternion childRotation{1, 0, 0, 0};
    // The rotation the alone object's basis was last made from by a move, and the object's
    // update revision right after: while the revision is unchanged nobody else set the pose,
    // so a move that keeps the rotation needs only the new origin.
    Quaternion movedRotation{1, 0, 0, 0};
    int movedRevision = -1;
    int listIndex = -1;   // in the world's list of registered colliders
    int awakeIndex = -1;  // in the world's list of alone objects awake for a step
    uint32_t syncedVersion = 0;  // transform version Bullet last saw
    uint32_t contactCount = 0;
    int syncedLayer = -1;
    Placement placement = Placement::None;
    bool dirty = false;       // queued for placement at the next flush
    bool shapeDirty = true;   // a dimension changed since `shape` was built
    bool ignoresBody = false; // its alone object skips its own body's compound
    bool listenersValid = false;
    bool retired = false;      // queued for destroy, alone or with its object: out of play for good
    // The contact hooks (HookBits) that the components hearing its contacts override, as of
    // heardEpoch; none means nobody hears it.
    uint32_t heardHooks = 0;
    uint32_t heardEpoch = 0;
};

}  // namespace forge
