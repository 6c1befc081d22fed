#pragma once
// Which colliders of a scene are in the Bullet world, frame by frame, as a stretch of the
// engine's own frames put them in and took them out (a pooled bullet joins when it is fired and
// leaves when it hits or its time runs out), played onto a raw baseline's world by adding and
// removing the same Bullet objects. A baseline that flew its own bullets instead would meet
// other soldiers on the way than the level's bullets do, and step another fight.
//
// The colliders of a recorded frame are those Bullet held when the frame's physics step began,
// seen from inside the step, with the size of each sphere among them (a defeated squad's
// trigger shrinks away frame by frame): a sphere that changes size is resized where it is and
// its bounds updated, as a plain Bullet program would resize it. The recording is noted in a copy of the scene brought to the same
// moment the same way as the baseline's world (a recorded input replayed to it), which has the
// same objects in the same order; only colliders with a Bullet object of their own are
// followed, as RawPoses.h moves them.
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RawPoses.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObjectKind.h"
#include "engine/physics/PhysicsWorld.h"

namespace benchraw {

class RawPlacements {
public:
    // Steps `world` `frames` times, noting which colliders its Bullet world held at the start
    // of each physics step and how many steps each frame ran.
    RawPlacements(forge::World& world, int frames) {
        btDiscreteDynamicsWorld& bullet = world.GetSystem<forge::PhysicsWorld>().bulletWorld();
        Probe probe{&world, {}, {}};
        bullet.setInternalTickCallback(&Probe::Tick, &probe, true);
        const forge::PhysicsWorld& physics = world.GetSystem<forge::PhysicsWorld>();
        std::set<Key> last = InBullet(world);
        std::map<Key, float> lastRadii = Radii(world);
        followed = last;  // in at the start: out if the steps hold them no more
        for (int f = 0; f < frames; ++f) {
            probe.held.clear();
            probe.radii.clear();
            const uint64_t before = physics.StepCount();
            world.Step();
            const uint64_t ran = physics.StepCount() - before;
            if (ran > 0) {  // a frame without a step holds what the last one did
                last = probe.held;
                for (const auto& [k, r] : probe.radii) lastRadii[k] = r;
            }
            steps.push_back(ran);
            wanted.push_back(last);
            radii.push_back(lastRadii);
            followed.insert(last.begin(), last.end());
        }
        bullet.setInternalTickCallback(nullptr, nullptr, true);
    }

    // Plays the recording onto `other`, a world at the moment the recording began reached the
    // same way, whose Bullet objects `poses` hands their poses. A collider out of Bullet there
    // now is switched on once to have its Bullet object made, and off again.
    void Bind(forge::World& other, RawPoses& poses) {
        world = &other.GetSystem<forge::PhysicsWorld>().bulletWorld();
        raw = &poses;
        std::map<Key, btCollisionObject*> present = Present(other);
        const auto& objects = other.Objects();
        for (const Key& k : followed) {
            if (k.first >= objects.size()) continue;  // made during the recording
            if (present.count(k)) continue;
            forge::GameObject& g = *objects[k.first];
            const bool was = g.activeSelf();
            g.SetActive(true);
            other.GetSystem<forge::PhysicsWorld>().Flush();
            std::map<Key, btCollisionObject*> now = Present(other);
            if (auto it = now.find(k); it != now.end()) made.emplace(k, Make(*it->second));
            g.SetActive(was);
            other.GetSystem<forge::PhysicsWorld>().Flush();
        }
        for (const auto& [k, o] : Present(other)) {
            if (!followed.count(k)) continue;
            made.emplace(k, Make(*o));
        }
        for (auto& [k, e] : made) {
            // As it is now: one switched on before the moment and waiting for its place was
            // placed by the flushes above.
            e.in = e.object->getBroadphaseHandle() != nullptr;
            e.startsIn = e.in;
            if (e.object->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
                e.sphere = static_cast<btSphereShape*>(e.object->getCollisionShape());
                e.startRadius = e.sphere->getRadius();
            }
            poses.Follow(*e.object);
        }
        for (const Key& k : followed)
            if (!made.count(k)) ++missing;
        // Each frame's joins and leaves against the frame before, so that a frame touches only
        // the objects that change. The first frame's are against the start the first time
        // round, and against the last frame after that.
        auto diff = [this](const std::set<Key>* before, const std::set<Key>& after) {
            std::vector<std::pair<Entry*, bool>> out;
            for (auto& [k, e] : made) {
                const bool was = before ? before->count(k) > 0 : e.startsIn;
                const bool now = after.count(k) > 0;
                if (was != now) out.emplace_back(&e, now);
            }
            return out;
        };
        for (size_t f = 0; f < wanted.size(); ++f) changesAt.push_back(diff(f == 0 ? nullptr : &wanted[f - 1], wanted[f]));
        againFirst = diff(&wanted.back(), wanted.front());
        auto resize = [this](const std::map<Key, float>* before, const std::map<Key, float>& after) {
            std::vector<std::pair<Entry*, float>> out;
            for (auto& [k, e] : made) {
                if (!e.sphere) continue;
                auto now = after.find(k);
                if (now == after.end()) continue;
                float was = e.startRadius;
                if (before)
                    if (auto it = before->find(k); it != before->end()) was = it->second;
                if (was != now->second) out.emplace_back(&e, now->second);
            }
            return out;
        };
        for (size_t f = 0; f < radii.size(); ++f) resizesAt.push_back(resize(f == 0 ? nullptr : &radii[f - 1], radii[f]));
        resizesAgain = resize(&radii.back(), radii.front());
        // Colliders of equal size share one Bullet shape: a sphere that is resized gets one of
        // its own first, or every other sphere of its size would change with it.
        for (auto& [k, e] : made) {
            if (!e.sphere) continue;
            bool resized = false;
            for (const auto& frame : resizesAt)
                for (const auto& [entry, radius] : frame) resized |= entry == &e;
            if (!resized) {
                e.sphere = nullptr;
                continue;
            }
            e.shared = e.object->getCollisionShape();
            e.own = std::make_unique<btSphereShape>(e.startRadius);
            e.own->setLocalScaling(e.shared->getLocalScaling());
            e.object->setCollisionShape(e.own.get());
            e.sphere = e.own.get();
        }
        for (auto& frame : resizesAt) std::erase_if(frame, [](const auto& r) { return !r.first->sphere; });
        std::erase_if(resizesAgain, [](const auto& r) { return !r.first->sphere; });
    }

    // Puts in and takes out what the next recorded frame's steps held.
    void Step() {
        for (auto [e, radius] : next == 0 && round > 0 ? resizesAgain : resizesAt[next]) {
            Resize(*e, radius);
            ++resizes;
        }
        for (auto [e, want] : next == 0 && round > 0 ? againFirst : changesAt[next]) {
            if (want == e->in) continue;
            Set(*e, want);
            ++changes;
        }
        if (++next == wanted.size()) next = 0, ++round;
    }

    ~RawPlacements() {
        // The engine's own bookkeeping says where each object is: it is put back there before
        // the world is torn down.
        for (auto& [k, e] : made) {
            if (e.shared) {
                if (e.in) world->removeCollisionObject(e.object);  // its bounds go with its shape
                e.object->setCollisionShape(e.shared);
                if (e.in) world->addCollisionObject(e.object, e.group, e.mask);
            }
            if (e.in != e.startsIn) Set(e, e.startsIn);
        }
    }

    RawPlacements(const RawPlacements&) = delete;
    RawPlacements& operator=(const RawPlacements&) = delete;

    // Physics steps each recorded frame ran.
    const std::vector<uint64_t>& Steps() const { return steps; }
    // Objects followed; joins and leaves played so far; followed colliders that could not be
    // found in the other world (they are left as they are).
    size_t Followed() const { return made.size(); }
    size_t Changes() const { return changes; }
    size_t Resizes() const { return resizes; }
    size_t Missing() const { return missing; }

private:
    using Key = std::pair<size_t, size_t>;  // object index in the world, collider index on it
    struct Probe {
        forge::World* world;
        std::set<Key> held;  // by the steps of the frame running
        std::map<Key, float> radii;
        static void Tick(btDynamicsWorld* bullet, btScalar) {
            auto* self = static_cast<Probe*>(bullet->getWorldUserInfo());
            const std::set<Key> now = InBullet(*self->world);
            self->held.insert(now.begin(), now.end());
            for (const auto& [k, r] : Radii(*self->world)) self->radii[k] = r;
        }
    };
    struct Entry {
        btCollisionObject* object = nullptr;
        int group = 1, mask = -1;
        bool in = false;
        bool startsIn = false;
        btSphereShape* sphere = nullptr;  // its shape, when a sphere the recording resizes
        float startRadius = 0;
        std::shared_ptr<btSphereShape> own;  // the shape it is resized through, its own
        btCollisionShape* shared = nullptr;  // the shape it had, given back at the end
    };

    static Entry Make(btCollisionObject& o) {
        Entry e;
        e.object = &o;
        e.group = Group(o);
        e.mask = Mask(o);
        return e;
    }
    static int Group(const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return p ? p->m_collisionFilterGroup : 1;
    }
    static int Mask(const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return p ? p->m_collisionFilterMask : -1;
    }

    static std::map<Key, btCollisionObject*> Present(forge::World& w) {
        std::unordered_map<const forge::GameObject*, size_t> index;
        const auto& objects = w.Objects();
        for (size_t i = 0; i < objects.size(); ++i) index[objects[i].get()] = i;
        std::map<Key, btCollisionObject*> out;
        btCollisionObjectArray& all = w.GetSystem<forge::PhysicsWorld>().bulletWorld().getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            btCollisionObject* o = all[i];
            if (forge::Kind(*o) != forge::kAloneObject) continue;
            auto* c = static_cast<forge::Collider*>(o->getUserPointer());
            const forge::GameObject& g = c->gameObject();
            size_t ordinal = 0;
            for (const auto& other : g.Components()) {
                if (other.get() == c) break;
                if (dynamic_cast<const forge::Collider*>(other.get())) ++ordinal;
            }
            out.emplace(Key{index.at(&g), ordinal}, o);
        }
        return out;
    }
    // The radius of each sphere in the world.
    static std::map<Key, float> Radii(forge::World& w) {
        std::map<Key, float> out;
        for (const auto& [k, o] : Present(w))
            if (o->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
                out.emplace(k, static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius());
        return out;
    }
    static std::set<Key> InBullet(forge::World& w) {
        std::set<Key> out;
        for (const auto& [k, o] : Present(w)) out.insert(k);
        return out;
    }

    void Resize(Entry& e, float radius) {
        e.sphere->setUnscaledRadius(radius);
        if (!e.in) return;  // joins at this size
        world->updateSingleAabb(e.object);
        raw->Joined(*e.object);  // woken for the step, as a moved object is
    }

    void Set(Entry& e, bool in) {
        if (in) {
            raw->Joining(*e.object);
            world->addCollisionObject(e.object, e.group, e.mask);
            raw->Joined(*e.object);
        } else {
            world->removeCollisionObject(e.object);
        }
        e.in = in;
    }

    std::vector<std::set<Key>> wanted;  // by baseline frame
    std::vector<uint64_t> steps;
    std::set<Key> followed;
    std::map<Key, Entry> made;
    btDiscreteDynamicsWorld* world = nullptr;
    RawPoses* raw = nullptr;
    std::vector<std::vector<std::pair<Entry*, bool>>> changesAt;  // by frame: who joins (true) or leaves
    std::vector<std::pair<Entry*, bool>> againFirst;
    std::vector<std::map<Key, float>> radii;  // by baseline frame
    std::vector<std::vector<std::pair<Entry*, float>>> resizesAt;
    std::vector<std::pair<Entry*, float>> resizesAgain;
    size_t resizes = 0;
    size_t next = 0;
    size_t round = 0;
    size_t changes = 0;
    size_t missing = 0;
};

}  // namespace benchraw
