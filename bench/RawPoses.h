#pragma once
// The physics share of a raw baseline: the Bullet objects of the colliders on given transforms,
// handed their new pose and woken whenever their transform moved, as the engine does for the
// objects a frame moves. A baseline that moves transforms and steps Bullet without this would
// step a world in which nothing moved, and look cheaper than the work it stands for.
#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/ObjectKind.h"

namespace benchraw {

class RawPoses {
public:
    RawPoses(btDiscreteDynamicsWorld& world, const std::vector<forge::Transform*>& movers)
        : world(world), lean(dynamic_cast<forge::DynamicsWorld*>(&world)) {
        const std::unordered_set<const forge::Transform*> wanted(movers.begin(), movers.end());
        btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (forge::Kind(*o) != forge::kAloneObject) continue;
            auto* c = static_cast<forge::Collider*>(o->getUserPointer());
            forge::Transform* t = &c->transform();
            if (!wanted.count(t)) continue;
            byObject[o] = entries.size();
            byTransform[t].push_back(entries.size());
            entries.push_back({t, o, c->center(), t->Version(), false});
        }
    }

    // Follows `object` too (a collider's object that joins the world later, RawPlacements.h),
    // if it is not followed yet.
    void Follow(btCollisionObject& object) {
        if (byObject.count(&object)) return;
        auto* c = static_cast<forge::Collider*>(object.getUserPointer());
        forge::Transform* t = &c->transform();
        byObject[&object] = entries.size();
        byTransform[t].push_back(entries.size());
        entries.push_back({t, &object, c->center(), t->Version(), false});
    }

    // `object` is about to be put into Bullet: it is posed where its transform is now, as the
    // engine places an object that joins (its bounds go into the broadphase from there).
    void Joining(btCollisionObject& object) {
        auto it = byObject.find(&object);
        if (it == byObject.end()) return;
        Entry& e = entries[it->second];
        e.version = e.tf->Version();
        Pose(e);
    }
    // It was put in: it is woken for the next step, as the engine wakes what it places, even
    // when its transform does not move before that step.
    void Joined(btCollisionObject& object) {
        object.forceActivationState(ACTIVE_TAG);
        if (lean) lean->NoteWoken(object);
        if (auto it = byObject.find(&object); it != byObject.end()) entries[it->second].joined = true;
    }

    // Takes the objects of `t` out of Bullet and puts them back, as a pooled copy that is
    // switched off and handed out again leaves the physics world and joins it afresh.
    void Readd(const forge::Transform* t) {
        auto it = byTransform.find(t);
        if (it == byTransform.end()) return;
        for (size_t i : it->second) {
            btCollisionObject* o = entries[i].object;
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy ? proxy->m_collisionFilterMask : -1;
            world.removeCollisionObject(o);
            world.addCollisionObject(o, group, mask);
        }
    }

    // Poses every object whose transform changed since the last call and wakes it for the
    // step; the others sleep, so Bullet skips their bounds, as the engine lets them. The
    // engine's world steps only the objects it is told were woken: each wake is told, as the
    // engine tells it, or the woken object would not be stepped at all.
    void Sync() {
        for (Entry& e : entries) {
            const uint32_t version = e.tf->Version();
            if (version == e.version) {
                if (e.joined) {
                    e.joined = false;
                    continue;
                }
                if (e.object->getActivationState() == ACTIVE_TAG) e.object->forceActivationState(ISLAND_SLEEPING);
                continue;
            }
            e.joined = false;
            if (!e.object->getBroadphaseHandle()) continue;  // out of the world: posed when it joins
            e.version = version;
            Pose(e);
            e.object->forceActivationState(ACTIVE_TAG);
            if (lean) lean->NoteWoken(*e.object);
        }
    }

    size_t size() const { return entries.size(); }

private:
    struct Entry {
        forge::Transform* tf;
        btCollisionObject* object;
        forge::Vector3 center;
        uint32_t version;
        bool joined = false;  // put into Bullet since the last Sync
    };
    static void Pose(Entry& e) {
        const forge::Quaternion q = e.tf->rotation();
        const forge::Vector3 p = e.tf->position() + q * (e.center * e.tf->lossyScale());
        e.object->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
    }

    btDiscreteDynamicsWorld& world;
    forge::DynamicsWorld* lean;
    std::vector<Entry> entries;
    std::unordered_map<const forge::Transform*, std::vector<size_t>> byTransform;
    std::unordered_map<const btCollisionObject*, size_t> byObject;
};

}  // namespace benchraw
