#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/GridBroadphase.h"
#include "engine/physics/ObjectKind.h"
#include "engine/physics/PairGraph.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"

namespace forge {

namespace {

// Bodies slower than this for Bullet's deactivation time (2 s) fall asleep. Bullet's own
// defaults (0.8 m/s, 1 rad/s) would freeze a slow slide in mid-motion.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.15f;
// Compounds with more children than this get a bounding-volume tree for their narrow phase.
constexpr size_t kCompoundTreeFrom = 8;

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

Matrix4 LocalMatrix(const Transform& t) {
    return glm::translate(Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1.0f), t.localScale());
}

float ShapeVolume(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    return static_cast<float>(e.x() * e.y() * e.z());
}

struct Fnv {
    uint64_t hash = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    }
    void Vec(const btVector3& v) {
        float f[3] = {v.x(), v.y(), v.z()};
        Bytes(f, sizeof f);
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& w) : world(w) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<ContactDispatcher>(configuration.get());
    // Pairs kept with each object's partners: a step visits the pairs of awake objects only.
    pairCache = std::make_unique<PairGraph>();
    // A grid rather than a tree: each moved object costs the same however many there are, and
    // new pairs are found in one pass per step, complete before the narrow phase of that step.
    broadphase = std::make_unique<GridBroadphase>(pairCache.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto lean = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    // Every wake of ours goes through NoteAwake or Wake, which tell the world of it.
    lean->SetWakesNoted(true);
    lean->SetFinishListener(&PhysicsWorld::BodyFinished, this, &PhysicsWorld::BodyAhead);
    // What a body starts the step from is read as the step's first walk meets it.
    lean->SetStartListener(&PhysicsWorld::BodyStarts, this);
    dynamics = std::move(lean);
    dynamics->setGravity(bt::ToBt(gravityValue));
    // Bounds are recomputed for awake objects only: moved colliders are woken for one step,
    // static ones sleep (see Wake and SettleAwake).
    dynamics->setForceUpdateAllAabbs(false);
    contacts = std::make_unique<ContactTracker>();
}

PhysicsWorld::~PhysicsWorld() {
    // The World unregisters every component before its systems go; whatever is left is only
    // detached, so no component points into a freed Bullet world.
    for (Watch& w : colliders) {
        Collider* c = w.collider;
        if (c->placement == Collider::Placement::Alone) dynamics->removeCollisionObject(c->object.get());
        c->physics = nullptr;
        c->placement = Collider::Placement::None;
        c->body = nullptr;
        c->listIndex = -1;
        c->awakeIndex = -1;
    }
    for (Rigidbody* b : bodies) {
        if (b->inBullet) dynamics->removeRigidBody(b->rb.get());
        b->inBullet = false;
        b->physics = nullptr;
        b->solids.clear();
        b->attached.clear();
    }
    contacts.reset();
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    // Enabled again on its way out (its object reactivated, or added to a dying tree).
    if (c.retired || c.gameObject().IsDestroyQueuedInHierarchy()) return;
    if (c.physics) {  // enabled again from a callback while it was leaving
        MarkDirty(c);
        return;
    }
    c.physics = this;
    c.tf = &c.transform();
    c.owner = &c.gameObject();
    c.listenersValid = false;
    c.listIndex = static_cast<int>(colliders.size());
    colliders.push_back(Watch{c.tf, &c, c.tf->Version(), false});
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    // Exits first, while the collider still knows its body: the body's object hears them too.
    contacts->EndContactsOf(c);
    if (c.isActiveAndEnabled()) return;  // an exit callback enabled it again
    Drop(c);
}

void PhysicsWorld::Drop(Collider& c) {
    Unplace(c);
    auto index = static_cast<size_t>(c.listIndex);
    colliders[index] = colliders.back();
    colliders[index].collider->listIndex = c.listIndex;
    colliders.pop_back();
    c.listIndex = -1;
    c.physics = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (c.dirty) return;
    c.dirty = true;
    dirtyColliders.emplace_back(&c);
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.retired || b.gameObject().IsDestroyQueuedInHierarchy()) return;
    if (!b.physics) {
        b.physics = this;
        b.tf = &b.transform();
        b.owner = &b.gameObject();
        b.listenersValid = false;
        b.listIndex = static_cast<int>(bodies.size());
        bodies.push_back(&b);
        bodyWatch.push_back(BodyWatch{b.tf, 0, false});
        steps.emplace_back();
    }
    MarkDirty(b, true);
    // Colliders already in the world under this object now belong to it.
    for (Collider* c : b.owner->GetComponentsInChildren<Collider>())
        if (c->physics == this) MarkDirty(*c);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    auto index = static_cast<size_t>(b.listIndex);
    if (const BodyStep& step = steps[index]; step.writeStep == stepIndex && step.writeSlot >= 0)
        toWrite[static_cast<size_t>(step.writeSlot)].body = nullptr;  // noted for the coming write-back
    if (b.inBullet) {
        if (!b.solids.empty()) WakeBodiesAround(*b.rb);
        dynamics->removeRigidBody(b.rb.get());
        b.inBullet = false;
    }
    // Its solids are no longer its own, and its triggers follow it no more.
    for (Collider* c : b.solids) contacts->PlacementChanged(*c);
    for (Collider* c : b.attached) contacts->PlacementChanged(*c);
    // Its colliders go to the next body up or stand alone; the compound keeps pointing at
    // their shapes, but it is out of the world and rebuilt before it comes back.
    for (Collider* c : b.solids) {
        c->placement = Collider::Placement::None;
        c->body = nullptr;
        if (c->listIndex >= 0) colliders[static_cast<size_t>(c->listIndex)].child = false;
        if (c->physics) MarkDirty(*c);
    }
    b.solids.clear();
    std::vector<Collider*> followers = b.attached;
    for (Collider* c : followers) {
        Unplace(*c);
        if (c->physics) MarkDirty(*c);
    }
    b.attached.clear();
    b.shapeDirty = true;
    // The last body takes the freed place, with what is kept beside it.
    bodies[index] = bodies.back();
    bodies[index]->listIndex = b.listIndex;
    if (bodies[index]->rb) bodies[index]->rb->setUserIndex2(b.listIndex);
    bodies.pop_back();
    bodyWatch[index] = bodyWatch.back();
    bodyWatch.pop_back();
    steps[index] = steps.back();
    steps.pop_back();
    if (index < steps.size() && steps[index].writeStep == stepIndex && steps[index].writeSlot >= 0)
        toWrite[static_cast<size_t>(steps[index].writeSlot)].index = b.listIndex;  // its place in the write-back order
    b.listIndex = -1;
    b.physics = nullptr;
}

void PhysicsWorld::Retire(Collider& c) {
    c.retired = true;
    if (c.object) GiveNumber(*c.object);
    if (c.physics != this) return;
    contacts->EndContactsOf(c);
    if (c.physics == this) Drop(c);  // unless an exit callback disabled it meanwhile
}

void PhysicsWorld::Retire(Rigidbody& b) {
    b.retired = true;
    if (b.physics == this) Unregister(b);
    if (b.rb) GiveNumber(*b.rb);
}

void PhysicsWorld::DestroyQueued(GameObject& root) {
    if (colliders.empty() && bodies.empty()) return;
    // Only the active part of the tree is in the world; the rest is kept out by Register.
    // Colliders first, so their exits reach a body that is still whole.
    for (Collider* c : root.GetComponentsInChildren<Collider>()) Retire(*c);
    for (Rigidbody* b : root.GetComponentsInChildren<Rigidbody>()) Retire(*b);
}

void PhysicsWorld::DestroyQueued(Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) Retire(*c);
    else if (auto* b = dynamic_cast<Rigidbody*>(&component)) Retire(*b);
}

void PhysicsWorld::MarkDirty(Rigidbody& b, bool reshape) {
    if (reshape) b.shapeDirty = true;
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.emplace_back(&b);
}

void PhysicsWorld::HierarchyChanged(GameObject& root) {
    if (colliders.empty()) return;
    for (Collider* c : root.GetComponentsInChildren<Collider>())
        if (c->physics == this) MarkDirty(*c);
}

void PhysicsWorld::ComponentsChanged(GameObject& object) {
    contacts->ListenersChanged();
    // Registered or not: a collider parked with its object inactive keeps its list too.
    for (const auto& component : object.Components()) {
        if (auto* c = dynamic_cast<Collider*>(component.get())) c->listenersValid = false;
        else if (auto* b = dynamic_cast<Rigidbody*>(component.get())) b->listenersValid = false;
    }
}

void PhysicsWorld::LayerChanged(GameObject& object) {
    // Bullet filters when pairs are made: the object's shapes go in again with the new layer's
    // group and mask. A body's compound children collide with the body's layer, not their own.
    for (Collider* c : object.GetComponents<Collider>())
        if (c->physics == this && c->placement == Collider::Placement::Alone) MarkDirty(*c);
    if (Rigidbody* b = object.GetComponent<Rigidbody>(); b && b->physics == this) MarkDirty(*b);
}

// ---- placement -------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    if (flushing) return;
    flushing = true;
    while (!dirtyColliders.empty() || !dirtyBodies.empty()) {
        // Colliders first: joining or leaving a compound marks the body.
        std::vector<Ref<Collider>> cs;
        cs.swap(dirtyColliders);
        for (const Ref<Collider>& r : cs) {
            Collider* c = r.Get();
            if (!c) continue;
            c->dirty = false;
            if (c->physics == this) Place(*c);
        }
        std::vector<Ref<Rigidbody>> bs;
        bs.swap(dirtyBodies);
        for (const Ref<Rigidbody>& r : bs) {
            Rigidbody* b = r.Get();
            if (!b) continue;
            b->dirty = false;
            if (b->physics == this) Rebuild(*b);
        }
    }
    flushing = false;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const GameObject* g = c.owner; g; g = g->Parent())
        for (const auto& component : g->Components())
            if (detail::ComponentIs<Rigidbody>(*component))
                if (auto* b = static_cast<Rigidbody*>(component.get()); b->physics == this) return b;
    return nullptr;
}

bool PhysicsWorld::Reshape(Collider& c, const Rigidbody* b, const Vector3& scale) {
    // Only a new shape for an object that stays where it is: alone in the world, with the same
    // body, layer and kind of contact, and a shape of the same type (the pairs' algorithms were
    // chosen by type).
    if (c.placement != Collider::Placement::Alone || !c.object || !c.object->getBroadphaseHandle()) return false;
    if (c.body != b || (b && !c.trigger) || c.owner->layer() != c.syncedLayer) return false;
    const bool wasTrigger = (c.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    if (wasTrigger != c.trigger || !c.shape || !(c.shapeDirty || scale != c.shapeScale)) return false;
    std::shared_ptr<btCollisionShape> shape = shapes.Share(c.BuildShape(scale));
    if (!shape || shape->getShapeType() != c.shape->getShapeType()) return false;
    // Its pairs stay; their algorithms and manifolds, made for the old shape, go, and are made
    // afresh by the next narrow phase, as for a pair just found.
    contacts->PlacementChanged(c);
    if (!c.trigger) WakeBodiesAround(*c.object);
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(), dispatcher.get());
    c.object->setCollisionShape(shape.get());
    c.shape = std::move(shape);
    c.shapeScale = scale;
    c.shapeDirty = false;
    Watch& watch = colliders[static_cast<size_t>(c.listIndex)];
    c.syncedVersion = watch.version = c.tf->Version();
    Vector3 ignored;
    const btTransform pose = AlonePose(c, ignored);
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    dynamics->updateSingleAabb(c.object.get());
    Wake(c);
    return true;
}

void PhysicsWorld::Place(Collider& c) {
    Rigidbody* b = FindBody(c);
    Vector3 scale = glm::abs(c.tf->lossyScale());
    // A collider that only changes its size (a trigger shrinking away, say) keeps its place in
    // the broadphase and its pairs: taking it out and putting it back would drop and find
    // again every pair of a large trigger.
    if (Reshape(c, b, scale)) return;
    Unplace(c);
    if (!c.shape || c.shapeDirty || scale != c.shapeScale) {
        c.shape = shapes.Share(c.BuildShape(scale));  // the old one is out of the world by now
        c.shapeScale = scale;
        c.shapeDirty = false;
    }
    Watch& watch = colliders[static_cast<size_t>(c.listIndex)];
    c.syncedVersion = watch.version = c.tf->Version();
    c.syncedLayer = c.owner->layer();
    if (!c.shape) return;  // no volume: out of the world until it has one

    contacts->PlacementChanged(c);
    if (b && !c.trigger) {
        c.placement = Collider::Placement::Child;
        c.body = b;
        watch.child = true;
        b->solids.push_back(&c);
        MarkDirty(*b, true);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        SetKindAndNumber(*c.object, kAloneObject, TakeNumber());
        SetCreationKey(*c.object, c.CreationIndex());
    }
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    // Kinematic rather than static: moved by hand it pushes bodies and wakes those resting on it.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                        (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    Vector3 ignored;
    btTransform pose = AlonePose(c, ignored);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    dynamics->addCollisionObject(&o, static_cast<int>(LayerMatrix::Bit(c.syncedLayer)),
                                 static_cast<int>(layers.Row(c.syncedLayer)));
    c.placement = Collider::Placement::Alone;
    if (b) {
        c.body = b;
        b->attached.push_back(&c);
        if (b->rb) {
            o.setIgnoreCollisionCheck(b->rb.get(), true);
            c.ignoresBody = true;
        }
    }
    Wake(c);
}

void PhysicsWorld::Unplace(Collider& c) {
    // Whose body a collider belongs to decides who hears it.
    if (c.placement != Collider::Placement::None) contacts->PlacementChanged(c);
    switch (c.placement) {
        case Collider::Placement::Alone:
            if (!c.trigger) WakeBodiesAround(*c.object);
            dynamics->removeCollisionObject(c.object.get());
            Unwake(c);
            if (c.body) {
                EraseValue(c.body->attached, &c);
                if (c.ignoresBody && c.body->rb) c.object->setIgnoreCollisionCheck(c.body->rb.get(), false);
            }
            c.ignoresBody = false;
            break;
        case Collider::Placement::Child:
            EraseValue(c.body->solids, &c);
            // The compound in the world still names this shape until the body is rebuilt.
            c.body->retiredShapes.push_back(std::move(c.shape));
            c.shapeScale = Vector3(-1, -1, -1);
            MarkDirty(*c.body, true);
            break;
        case Collider::Placement::None:
            break;
    }
    c.placement = Collider::Placement::None;
    c.body = nullptr;
    if (c.listIndex >= 0) colliders[static_cast<size_t>(c.listIndex)].child = false;
}

void PhysicsWorld::Rebuild(Rigidbody& b) {
    if (!b.rb) {
        b.bodyShape = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(b.massValue, nullptr, b.bodyShape.get(), btVector3(0, 0, 0));
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(&b);
        SetKindAndNumber(*b.rb, kBodyObject, TakeNumber());
        b.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
        b.rb->setLinearVelocity(bt::ToBt(b.storedVelocity));
        b.rb->setAngularVelocity(bt::ToBt(b.storedAngularVelocity));
        for (Collider* c : b.attached) {
            if (c->ignoresBody) continue;
            c->object->setIgnoreCollisionCheck(b.rb.get(), true);
            c->ignoresBody = true;
        }
    }
    if (b.inBullet) {
        dynamics->removeRigidBody(b.rb.get());
        b.inBullet = false;
    }
    b.rb->setUserIndex2(b.listIndex);
    if (b.shapeDirty) BuildBodyShape(b);
    ApplyBodySettings(b);
    btTransform pose = BodyPose(b);
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.syncedLayer = b.owner->layer();
    // A body without solid colliders falls and is pushed by forces, but touches nothing.
    int group = b.solids.empty() ? 0 : static_cast<int>(LayerMatrix::Bit(b.syncedLayer));
    int mask = b.solids.empty() ? 0 : static_cast<int>(layers.Row(b.syncedLayer));
    dynamics->addRigidBody(b.rb.get(), group, mask);
    b.inBullet = true;
    bool falls = b.gravityOn && !b.kinematic;
    b.rb->setGravity(falls ? bt::ToBt(gravityValue) : btVector3(0, 0, 0));
    // Re-added pairs need a fresh narrow phase, or a body asleep on the floor would lose its contact.
    if (!b.kinematic) b.rb->activate(true);
    NoteAwake(b);
    bodyWatch[static_cast<size_t>(b.listIndex)].version = b.tf->Version();
    b.retiredShapes.clear();
    NoteStart(static_cast<size_t>(b.listIndex), *b.rb);
}

void PhysicsWorld::BuildBodyShape(Rigidbody& b) {
    std::unique_ptr<btCollisionShape> old = std::move(b.bodyShape);
    b.singleShape = nullptr;
    if (b.solids.empty()) {
        b.bodyShape = std::make_unique<btEmptyShape>();
        b.centerOfMass = Vector3(0, 0, 0);
        steps[static_cast<size_t>(b.listIndex)].centerOfMass = b.centerOfMass;
    } else {
        // The centre of mass sits at the volume-weighted middle of the solid shapes, so a body
        // whose box is off its pivot still tumbles about the box.
        Vector3 weighted(0, 0, 0);
        Vector3 plain(0, 0, 0);
        float total = 0;
        for (Collider* s : b.solids) {
            ChildPose(*s, b, s->childPosition, s->childRotation);
            s->syncedVersion = s->tf->Version();
            float v = ShapeVolume(*s->shape);
            weighted += s->childPosition * v;
            plain += s->childPosition;
            total += v;
        }
        b.centerOfMass = total > 0 ? weighted / total : plain / static_cast<float>(b.solids.size());
        steps[static_cast<size_t>(b.listIndex)].centerOfMass = b.centerOfMass;
        const Collider& first = *b.solids.front();
        if (b.solids.size() == 1 && first.childRotation == Quaternion(1, 0, 0, 0)) {
            // One collider turned with its body: its shape is the body's own. Bullet then runs
            // the plain shape-against-shape test, without a compound's child loop and its
            // manifold per child, on every contact of every step.
            b.bodyShape.reset();
            b.singleShape = first.shape.get();
        } else {
            b.bodyShape = MakeCompound(b);
        }
    }
    b.solidsOnBody = !b.solids.empty() && std::all_of(b.solids.begin(), b.solids.end(),
                                                      [&b](const Collider* s) { return s->tf == b.tf; });
    bodyWatch[static_cast<size_t>(b.listIndex)].plain = b.solidsOnBody || b.solids.empty();
    b.rb->setCollisionShape(BodyShape(b));
    b.shapeDirty = false;
}

std::unique_ptr<btCompoundShape> PhysicsWorld::MakeCompound(const Rigidbody& b) {
    auto compound = std::make_unique<btCompoundShape>(b.solids.size() > kCompoundTreeFrom,
                                                      static_cast<int>(b.solids.size()));
    for (Collider* s : b.solids)
        compound->addChildShape(bt::Pose(s->childPosition - b.centerOfMass, s->childRotation), s->shape.get());
    return compound;
}

btCollisionShape* PhysicsWorld::BodyShape(const Rigidbody& b) {
    return b.singleShape ? b.singleShape : b.bodyShape.get();
}

btVector3 PhysicsWorld::BodyInertia(const Rigidbody& b, float mass) {
    btVector3 inertia(0, 0, 0);
    if (b.singleShape) {
        // A body keeps the inertia it had as a compound (that of its bounding box), so taking
        // the compound away changes how fast a body turns, not how it turns.
        btCompoundShape probe(false, 1);
        const Collider& s = *b.solids.front();
        probe.addChildShape(bt::Pose(s.childPosition - b.centerOfMass, s.childRotation), b.singleShape);
        probe.calculateLocalInertia(mass, inertia);
    } else {
        b.bodyShape->calculateLocalInertia(mass, inertia);
    }
    return inertia;
}

void PhysicsWorld::SplitSingleShape(Rigidbody& b) {
    // Its one child moved inside the body: from now on a compound holds it at an offset, as
    // with several children. The pairs' cached algorithms were made for the plain shape.
    b.bodyShape = MakeCompound(b);
    b.singleShape = nullptr;
    b.rb->setCollisionShape(b.bodyShape.get());
    if (btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b) {
    btRigidBody& rb = *b.rb;
    // setMassProps marks a massless body static; the flags are set after it for that reason.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        LeanWorld().NoteWoken(rb);
    } else {
        float mass = std::max(b.massValue, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty()) {
            float i = 0.4f * mass * 0.25f;  // a ball of radius 0.5, so torques stay finite
            inertia.setValue(i, i, i);
        } else {
            inertia = BodyInertia(b, mass);
        }
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    steps[static_cast<size_t>(b.listIndex)].kinematic = b.kinematic;
    auto free = [&](RigidbodyConstraints flag) { return HasConstraint(b.constraints(), flag) ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
    rb.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
    int bodyFlags = rb.getFlags();
    rb.setFlags(b.gravityOn && !b.kinematic ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    ApplyDamping(b);
}

void PhysicsWorld::ApplyDamping(Rigidbody& b) {
    // Bullet scales velocity by (1 - damping)^dt each step; drag is defined as a division by
    // (1 + drag * dt) per step, which this damping reproduces for the current step length.
    float dt = dampingStep > 0 ? dampingStep : world.time().fixedDeltaTime;
    auto damping = [dt](float drag) {
        if (!(drag > 0) || !(dt > 0)) return 0.0f;
        return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    };
    b.rb->setDamping(damping(b.dragValue), damping(b.angularDragValue));
}

void PhysicsWorld::ChildPose(const Collider& c, const Rigidbody& b, Vector3& position, Quaternion& rotation) const {
    // From the local poses down from the body, not from world matrices: a body writing its
    // pose back each step must not make its children's offsets drift by rounding.
    Matrix4 m(1.0f);
    Quaternion q(1, 0, 0, 0);
    for (const Transform* t = c.tf; t && t != b.tf; t = t->parent()) {
        m = LocalMatrix(*t) * m;
        q = t->localRotation() * q;
    }
    position = Vector3(m * Vector4(c.centerOffset, 1.0f)) * b.tf->lossyScale();
    rotation = glm::normalize(q);
}

btTransform PhysicsWorld::AlonePose(const Collider& c, Vector3& scale) const {
    const Transform& t = *c.tf;
    if (!t.parent()) {
        // A root object's world pose is its local pose: read it as such and leave the
        // transform's matrix alone (a bullet moved every step is not composed for physics).
        scale = glm::abs(t.localScale());
        const Quaternion& q = t.localRotation();
        return bt::Pose(t.localPosition() + q * (c.centerOffset * t.localScale()), q);
    }
    const Matrix4& m = t.localToWorldMatrix();
    scale = glm::abs(t.lossyScale());
    return bt::Pose(Vector3(m * Vector4(c.centerOffset, 1.0f)), t.rotation());
}

btTransform PhysicsWorld::BodyPose(const Rigidbody& b) const {
    Quaternion q = b.tf->rotation();
    return bt::Pose(b.tf->position() + q * b.centerOfMass, q);
}

uint32_t PhysicsWorld::TakeNumber() {
    if (freeNumbers.empty()) return numbers++;
    uint32_t n = freeNumbers.back();
    freeNumbers.pop_back();
    return n;
}

void PhysicsWorld::GiveNumber(btCollisionObject& object) {
    // Once: a retired object never comes back, and a number given back is someone else's next.
    uint32_t n = Number(object);
    if (n == kNoNumber) return;
    freeNumbers.push_back(n);
    SetKindAndNumber(object, static_cast<ObjectKind>(Kind(object)), kNoNumber);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        const btCollisionObject* self;
        PhysicsWorld* physics;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o != self && Kind(*o) == kBodyObject && !o->isStaticOrKinematicObject()) {
                o->activate(true);
                physics->NoteAwake(*static_cast<Rigidbody*>(o->getUserPointer()));
            }
            return true;
        }
    } waker;
    waker.self = &object;
    waker.physics = this;
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btVector3 margin(0.05f, 0.05f, 0.05f);  // resting contacts sit just outside the bounds
    broadphase->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, waker);
}

void PhysicsWorld::Wake(Collider& c) {
    if (c.awakeIndex < 0) {
        c.awakeIndex = static_cast<int>(awake.size());
        awake.push_back(Awake{&c, stepIndex});
    } else {
        awake[static_cast<size_t>(c.awakeIndex)].step = stepIndex;
    }
    c.object->forceActivationState(ACTIVE_TAG);
    LeanWorld().NoteWoken(*c.object);
}

void PhysicsWorld::Unwake(Collider& c) {
    if (c.awakeIndex < 0) return;
    auto index = static_cast<size_t>(c.awakeIndex);
    awake[index] = awake.back();
    awake[index].collider->awakeIndex = c.awakeIndex;
    awake.pop_back();
    c.awakeIndex = -1;
}

void PhysicsWorld::SettleAwake() {
    // Objects that did not move since the last step go back to sleep: Bullet skips their
    // bounds, and pairs of two sleepers keep their last contact points.
    for (size_t i = 0; i < awake.size();) {
        if (awake[i].step == stepIndex) {
            ++i;
            continue;
        }
        Collider* c = awake[i].collider;
        c->object->forceActivationState(ISLAND_SLEEPING);
        Unwake(*c);
    }
}

void PhysicsWorld::SyncColliders() {
    // First the versions alone, a tight loop whose reads overlap; then the moved colliders,
    // whose colliders and Bullet objects are asked for a few entries ahead.
    moved.clear();
    const size_t n = colliders.size();
    for (size_t i = 0; i < n; ++i) {
        // The transforms are scattered (a squad's soldiers, the pooled bullets): the line a
        // version check reads is asked for a few colliders ahead, as for the bodies.
        if (i + 16 < n) __builtin_prefetch(reinterpret_cast<const char*>(colliders[i + 16].tf) + 64);
        Watch& w = colliders[i];
        if (w.child) continue;
        uint32_t version = w.tf->Version();
        if (version == w.version) continue;
        w.version = version;
        moved.push_back(w.collider);
    }
    const size_t m = moved.size();
    for (size_t i = 0; i < m; ++i) {
        if (i + 6 < m) {
            const char* p = reinterpret_cast<const char*>(moved[i + 6]);
            for (size_t line = 0; line < sizeof(Collider); line += 64) __builtin_prefetch(p + line);
        }
        if (i + 3 < m) {
            if (const btCollisionObject* o = moved[i + 3]->object.get()) {
                __builtin_prefetch(o);
                __builtin_prefetch(reinterpret_cast<const char*>(o) + 64);
            }
        }
        Collider* c = moved[i];
        if (c->dirty) continue;  // placed afresh at the flush
        const Transform& t = *c->tf;
        if (!t.parent() && c->placement == Collider::Placement::Alone &&
            c->object->getUpdateRevisionInternal() == c->movedRevision &&
            std::memcmp(&t.localRotation(), &c->movedRotation, sizeof(Quaternion)) == 0) {
            // A root moved without turning (a bullet in flight): the basis stands, made from
            // these very bits, and building it again from the quaternion is most of the work.
            if (glm::abs(t.localScale()) != c->shapeScale) {
                MarkDirty(*c);
                continue;
            }
            const Quaternion& q = t.localRotation();
            c->object->setWorldTransform(btTransform(c->object->getWorldTransform().getBasis(),
                                                     bt::ToBt(t.localPosition() + q * (c->centerOffset * t.localScale()))));
            c->movedRevision = c->object->getUpdateRevisionInternal();
            Wake(*c);
            continue;
        }
        Vector3 scale;
        btTransform pose = AlonePose(*c, scale);
        if (scale != c->shapeScale) {
            MarkDirty(*c);  // a new shape for the new scale
            continue;
        }
        if (c->placement != Collider::Placement::Alone) continue;
        c->object->setWorldTransform(pose);
        if (!t.parent()) {
            c->movedRotation = t.localRotation();
            c->movedRevision = c->object->getUpdateRevisionInternal();
        }
        Wake(*c);
    }
}

void PhysicsWorld::SyncBodies() {
    // Hand moves: one transform version per body, from a dense list, so a resting pile reads
    // one cache line per body and nothing of the bodies themselves. A body whose shapes sit on
    // children is looked at whole (a child may have moved inside it). What the step starts
    // from is noted by the step itself, as its first walk meets each awake body (BodyStarts).
    const size_t n = bodies.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) __builtin_prefetch(reinterpret_cast<const char*>(bodyWatch[i + 8].tf) + 64);
        BodyWatch& w = bodyWatch[i];
        if (w.plain && w.tf->Version() == w.version) continue;
        Rigidbody* b = bodies[i];
        if (b->dirty || !b->inBullet) continue;
        SyncBody(*b);
    }
}

uint32_t& PhysicsWorld::BodyVersion(const Rigidbody& b) { return bodyWatch[static_cast<size_t>(b.listIndex)].version; }

DynamicsWorld& PhysicsWorld::LeanWorld() { return static_cast<DynamicsWorld&>(*dynamics); }

void PhysicsWorld::NoteAwake(Rigidbody& b) {
    if (b.rb && b.physics == this) LeanWorld().NoteWoken(*b.rb);
}

size_t PhysicsWorld::Slot(const btRigidBody& rb) { return static_cast<size_t>(rb.getUserIndex2()); }

Vector3 PhysicsWorld::StartVelocity(const Rigidbody& b) const {
    if (b.listIndex < 0) return Vector3(0, 0, 0);
    // Noted for the step last run, or for the coming one by a rebuild since; a body not noted
    // for either slept through the step's start and stood still.
    const BodyStep& step = steps[static_cast<size_t>(b.listIndex)];
    const bool noted = step.noteStep == stepIndex || step.noteStep + 1 == stepIndex;
    return noted ? step.velocity : Vector3(0, 0, 0);
}

[[gnu::always_inline]] inline void PhysicsWorld::Warm(size_t slot, int stage) const {
    if (stage == 0) {
        __builtin_prefetch(&steps[slot]);
        __builtin_prefetch(&bodyWatch[slot]);
        return;
    }
    const char* p = reinterpret_cast<const char*>(bodyWatch[slot].tf);
    for (size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(p + line);
}

void PhysicsWorld::NoteStart(size_t slot, const btRigidBody& rb) {
    BodyStep& step = steps[slot];
    step.noteStep = stepIndex;
    step.awake = rb.isActive();
    step.velocity = bt::FromBt(rb.getLinearVelocity());
    if (step.awake && !step.kinematic && step.writeStep != stepIndex) ListToWrite(slot);
}

void PhysicsWorld::BodyStarts(void* self, btRigidBody& rb) {
    if (Kind(rb) == kBodyObject) static_cast<PhysicsWorld*>(self)->NoteStart(Slot(rb), rb);
}

void PhysicsWorld::SyncBody(Rigidbody& rigidbody) {
    Rigidbody* b = &rigidbody;
    {
        if (b->solidsOnBody) {
            // Shapes on the body's own object only move with it; a new scale takes new shapes.
            uint32_t version = b->tf->Version();
            if (version == BodyVersion(*b)) return;
            bool rescaled = false;
            for (Collider* s : b->solids) {
                s->syncedVersion = version;
                if (glm::abs(s->tf->lossyScale()) != s->shapeScale) {
                    MarkDirty(*s);
                    rescaled = true;
                }
            }
            if (rescaled) return;
        }
        bool childMoved = false;
        for (size_t i = 0; i < b->solids.size(); ++i) {
            Collider* s = b->solids[i];
            uint32_t version = s->tf->Version();
            if (version == s->syncedVersion) continue;
            s->syncedVersion = version;
            if (glm::abs(s->tf->lossyScale()) != s->shapeScale) {
                MarkDirty(*s);
                continue;
            }
            Vector3 p;
            Quaternion q;
            ChildPose(*s, *b, p, q);
            if (p == s->childPosition && q == s->childRotation) continue;
            s->childPosition = p;
            s->childRotation = q;
            if (b->singleShape) SplitSingleShape(*b);
            static_cast<btCompoundShape*>(b->bodyShape.get())
                ->updateChildTransform(static_cast<int>(i), bt::Pose(p - b->centerOfMass, q), false);
            childMoved = true;
        }
        if (childMoved) {
            static_cast<btCompoundShape*>(b->bodyShape.get())->recalculateLocalAabb();
            b->rb->activate(true);
            NoteAwake(*b);
        }
        uint32_t version = b->tf->Version();
        if (version == BodyVersion(*b)) return;
        // Moved by hand: the body goes where its object is and keeps its velocity.
        BodyVersion(*b) = version;
        btTransform pose = BodyPose(*b);
        b->rb->setWorldTransform(pose);
        if (!b->kinematic) {
            b->rb->setInterpolationWorldTransform(pose);
            b->rb->activate(true);
            NoteAwake(*b);
        }
    }
}

void PhysicsWorld::ListToWrite(size_t slot) {
    BodyStep& step = steps[slot];
    step.writeStep = stepIndex;
    step.writeSlot = static_cast<int>(toWrite.size());
    toWrite.push_back({static_cast<int>(slot), 0, bodies[slot]});
}

void PhysicsWorld::WritePose(size_t slot, const btRigidBody& rb) {
    const btTransform& t = rb.getWorldTransform();
    Quaternion q = glm::normalize(bt::FromBt(t.getRotation()));
    BodyWatch& watch = bodyWatch[slot];
    watch.tf->SetPositionAndRotation(bt::FromBt(t.getOrigin()) - q * steps[slot].centerOfMass, q);
    watch.version = watch.tf->Version();
}

int PhysicsWorld::BodiesAbove(const Transform& body) const {
    // Level objects hang under a few shared ancestors, which stay in the cache.
    int count = 0;
    for (const Transform* t = body.parent(); t; t = t->parent())
        if (const Rigidbody* above = t->gameObject().GetComponent<Rigidbody>(); above && above->physics == this) ++count;
    return count;
}

void PhysicsWorld::BodyFinished(void* self, btRigidBody& rb) {
    // A body the step has just finished, still in the cache. One with no body above it is
    // written back now: only bodies are moved by the write-back, so where it goes depends on
    // nothing written after it, and a body below it is written after the step. The others
    // wait for the write-back in registration order.
    if (Kind(rb) != kBodyObject) return;
    auto& physics = *static_cast<PhysicsWorld*>(self);
    const size_t slot = Slot(rb);
    BodyStep& step = physics.steps[slot];
    const bool listed = step.writeStep == physics.stepIndex;
    if (!rb.isActive() && !listed) return;  // asleep through the step: it has not moved
    if (step.kinematic || physics.BodiesAbove(*physics.bodyWatch[slot].tf) > 0) {
        if (!listed) physics.ListToWrite(slot);
        return;
    }
    physics.WritePose(slot, rb);
    if (listed && step.writeSlot >= 0) physics.toWrite[static_cast<size_t>(step.writeSlot)].body = nullptr;
    step.writeStep = physics.stepIndex;
    step.writeSlot = -1;
}

void PhysicsWorld::BodyAhead(void* self, const btRigidBody& rb, int stage) {
    if (Kind(rb) == kBodyObject) static_cast<const PhysicsWorld*>(self)->Warm(Slot(rb), stage);
}

void PhysicsWorld::WriteBack() {
    // Only bodies awake before or after the step can have moved: a resting pile costs nothing
    // here. What the step did not hand over as it finished its bodies (a step on Bullet's own
    // walks) comes from the world's list of awake bodies; the world keeps them for its next
    // start by itself. They are written in registration order, so a body under another body's
    // object is placed after its parent as before.
    for (btRigidBody* rb : static_cast<DynamicsWorld&>(*dynamics).AwakeBodies()) {
        if (Kind(*rb) != kBodyObject) continue;
        if (const size_t slot = Slot(*rb); steps[slot].writeStep != stepIndex) ListToWrite(slot);
    }
    // A body goes after the bodies above it, and otherwise in registration order by the index
    // taken when listed: sorting by reading each body's own would fetch bodies all over memory,
    // many times over, and the list is most often in order already.
    toWrite.erase(std::remove_if(toWrite.begin(), toWrite.end(), [](const WriteEntry& e) { return !e.body; }),
                  toWrite.end());
    for (WriteEntry& e : toWrite) e.depth = e.body->listIndex < 0 ? 0 : BodiesAbove(*e.body->tf);
    auto inOrder = [](const WriteEntry& x, const WriteEntry& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
    };
    if (!std::is_sorted(toWrite.begin(), toWrite.end(), inOrder)) std::sort(toWrite.begin(), toWrite.end(), inOrder);
    const size_t n = toWrite.size();
    // Each entry's index is its body's place in `bodies` (kept up as bodies leave).
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 < n) Warm(static_cast<size_t>(toWrite[i + 8].index), 0);
        if (i + 4 < n) Warm(static_cast<size_t>(toWrite[i + 4].index), 1);
        Rigidbody* b = toWrite[i].body;
        if (b->listIndex < 0) continue;
        const auto slot = static_cast<size_t>(toWrite[i].index);
        steps[slot].writeSlot = -1;
        if (!b->inBullet || b->kinematic) continue;
        WritePose(slot, *b->rb);
    }
    toWrite.clear();
}

void PhysicsWorld::FixedStep() {
    // The length of the step the World is running (Time::FixedDeltaTime() when it began).
    float dt = world.time().inFixedStep ? world.time().deltaTime : world.time().fixedDeltaTime;
    if (!(dt > 0)) return;
    if (dt != dampingStep) {
        dampingStep = dt;
        for (Rigidbody* b : bodies)
            if (b->rb) ApplyDamping(*b);
    }
    SyncColliders();
    SyncBodies();
    Flush();
    SettleAwake();
    static_cast<DynamicsWorld&>(*dynamics).ForgetAwake();
    dispatcher->BeginStep(numbers);
    dynamics->stepSimulation(dt, 0, dt);
    WriteBack();
    contacts->Collect(*dispatcher, *broadphase->getOverlappingPairCache());
    // From here on, whatever callbacks enable or move is woken for the next step.
    ++stepIndex;
    contacts->Dispatch();
}

// ---- settings and queries --------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravityValue = value;
    dynamics->setGravity(bt::ToBt(value));
    // Bullet only updates awake bodies; sleeping ones must fall too.
    for (Rigidbody* b : bodies) {
        if (!b->inBullet || b->kinematic || !b->gravityOn) continue;
        b->rb->setGravity(bt::ToBt(value));
        b->rb->activate(true);
        NoteAwake(*b);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!layers.Set(layerA, layerB, ignore)) {
        LogError("Physics::IgnoreLayerCollision: layers are 0..31, got " + std::to_string(layerA) + " and " +
                 std::to_string(layerB));
        return;
    }
    // Bullet filters when pairs are made: objects on these layers go in again with new masks.
    for (Watch& w : colliders) {
        int l = w.collider->syncedLayer;
        if (w.collider->placement == Collider::Placement::Alone && (l == layerA || l == layerB)) MarkDirty(*w.collider);
    }
    for (Rigidbody* b : bodies) {
        int l = b->owner->layer();
        if (l == layerA || l == layerB) MarkDirty(*b);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const { return layers.Ignores(layerA, layerB); }

namespace {

// How far a ray from `origin` can meet anything: to the far corner of the world's bounds.
float Reach(btBroadphaseInterface& broadphase, const Vector3& origin) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(corner - origin));
    }
    return far + 1.0f;
}

bool Direction(const Vector3& direction, Vector3& unit) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length)) return false;
    unit = direction / length;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                           RaycastHit* hit) {
    Vector3 unit;
    if (!Direction(direction, unit) || !(maxDistance > 0) || layerMask == 0) return false;
    Flush();
    float length = std::min(maxDistance, Reach(*broadphase, origin));
    return RayQuery::Nearest(*dynamics, origin, unit, length, layerMask, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 LayerMask layerMask) {
    Vector3 unit;
    if (!Direction(direction, unit) || !(maxDistance > 0) || layerMask == 0) return {};
    Flush();
    float length = std::min(maxDistance, Reach(*broadphase, origin));
    return RayQuery::All(*dynamics, origin, unit, length, layerMask);
}

size_t PhysicsWorld::ContactCount() const { return contacts->ActiveCount(); }

// ---- audit and hashing -----------------------------------------------------------------------

void PhysicsWorld::Audit(std::vector<std::string>& out) const {
    for (const Watch& w : colliders)
        if (!w.collider->isActiveAndEnabled())
            out.push_back("physics: a collider of '" + w.collider->owner->name + "' is in the physics world while disabled");
    for (const Rigidbody* b : bodies)
        if (!b->isActiveAndEnabled())
            out.push_back("physics: the body of '" + b->owner->name + "' is in the physics world while disabled");
}

uint64_t PhysicsWorld::StateHash() const {
    std::vector<const Rigidbody*> order(bodies.begin(), bodies.end());
    std::sort(order.begin(), order.end(),
              [](const Rigidbody* x, const Rigidbody* y) { return x->CreationIndex() < y->CreationIndex(); });
    Fnv h;
    for (const Rigidbody* b : order) {
        if (!b->rb) continue;
        h.Vec(b->rb->getLinearVelocity());
        h.Vec(b->rb->getAngularVelocity());
        int state = b->rb->getActivationState();
        h.Bytes(&state, sizeof state);
    }
    size_t count = contacts->ActiveCount();
    h.Bytes(&count, sizeof count);
    return h.hash;
}

}  // namespace forge
