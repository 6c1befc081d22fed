/*
 * Forwards static physics calls to the PhysicsWorld of the World now running. The lookup is
 * repeated on each call and nothing is cached here, so calls follow a change of World. With no
 * World, a call logs an error and gives a neutral result instead of failing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace forge {

namespace {

PhysicsWorld* Current() {
    World* w = World::Current();
    if (!w) {
        LogError("Physics: no World is running");
        return nullptr;
    }
    return &w->GetSystem<PhysicsWorld>();
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* p = Current();
    // Without a World the right side is not evaluated, so `hit` keeps its old contents.
    return p && p->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      RaycastHit* hit) {
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask) {
    // `hit` comes earlier in this overload so that distance and mask can have defaults.
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask) {
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* p = Current()) p->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* p = Current();
    // False also covers a missing World and layers outside 0..31, so it does not prove that the
    // two collide.
    return p && p->GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
    PhysicsWorld* p = Current();
    // The fallback is fixed and ignores earlier SetGravity calls.
    return p ? p->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& value) {
    // Without a World the value is dropped, not kept for the next one.
    if (PhysicsWorld* p = Current()) p->SetGravity(value);
}

}  // namespace forge
