/*
 * Casts the segment from origin to origin + direction * length through Bullet and turns what it
 * meets into RaycastHit records. While Bullet walks the world, a callback filters objects by layer
 * mask and copies each result into a Candidate. Only after the cast does Fill resolve candidates
 * to colliders and compute points and distances. One callback keeps just the nearest result, the
 * other keeps them all for sorting.
 */
#include "engine/physics/RayQuery.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Rigidbody.h"

namespace forge {

namespace {

// Holds copies, because Bullet's result struct and its shape info last only for the callback. The
// fraction runs from 0 at the origin to 1 at the segment's end.
struct Candidate {
    const btCollisionObject* object;
    int child;
    btScalar fraction;
    btVector3 normal;
};

// For a compound, Bullet passes the child's index in m_triangleIndex; without shape info the child
// is -1.
Candidate FromResult(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Candidate c{r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction,
                r.m_hitNormalLocal};
    // Only the rotation applies: a normal is a direction, so the object's position must not shift
    // it.
    if (!normalInWorldSpace) c.normal = r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return c;
}

// Filters by the ray's mask only (see RayQuery).
struct MaskedRay : btCollisionWorld::RayResultCallback {
    explicit MaskedRay(LayerMask mask) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = static_cast<int>(mask);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Testing against zero also holds for a mask with bit 31 set, which is negative as an int.
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }
};

struct NearestRay : MaskedRay {
    using MaskedRay::MaskedRay;
    Candidate best{};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        best = FromResult(r, normalInWorldSpace);
        // Lowering the fraction makes Bullet drop anything farther: after hits at 0.6 and 0.3, one
        // at 0.5 is not reported, so the last result stored is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() tests this pointer.
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct EveryRay : MaskedRay {
    using MaskedRay::MaskedRay;
    std::vector<Candidate> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        hits.push_back(FromResult(r, normalInWorldSpace));
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking
    }
};

// Needs a unit direction: fraction 0.25 of length 20 gives distance 5. Returns false, leaving the
// hit untouched, when no collider answers for the candidate.
bool Fill(const Candidate& c, const Vector3& origin, const Vector3& direction, float length, RaycastHit& hit) {
    Collider* collider = ContactTracker::Resolve(c.object, c.child);
    if (!collider) return false;
    float distance = static_cast<float>(c.fraction) * length;
    hit.point = origin + direction * distance;
    Vector3 n = bt::FromBt(c.normal);
    float nl = glm::length(n);
    // A zero normal cannot be normalised, so the hit faces straight back along the ray.
    hit.normal = nl > 0 ? n / nl : -direction;
    hit.distance = distance;
    hit.collider = collider;
    hit.transform = &collider->transform();
    hit.rigidbody = collider->attachedRigidbody();
    return true;
}

}  // namespace

bool RayQuery::Nearest(btCollisionWorld& world, const Vector3& origin, const Vector3& direction, float length,
                       LayerMask mask, RaycastHit* hit) {
    NearestRay ray(mask);
    world.rayTest(bt::ToBt(origin), bt::ToBt(origin + direction * length), ray);
    if (!ray.hasHit()) return false;
    // A caller wanting only yes or no passes null and skips resolving the collider.
    if (!hit) return true;
    return Fill(ray.best, origin, direction, length, *hit);
}

std::vector<RaycastHit> RayQuery::All(btCollisionWorld& world, const Vector3& origin, const Vector3& direction,
                                      float length, LayerMask mask) {
    EveryRay ray(mask);
    world.rayTest(bt::ToBt(origin), bt::ToBt(origin + direction * length), ray);
    std::vector<RaycastHit> out;
    out.reserve(ray.hits.size());
    for (const Candidate& c : ray.hits) {
        RaycastHit hit;
        if (Fill(c, origin, direction, length, hit)) out.push_back(hit);
    }
    // Nearest first; equal distances in creation order, so the list does not depend on
    // Bullet's internal order.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) {
        // Comparing exactly keeps the ordering consistent for the sort; a tolerance would not be
        // transitive.
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->CreationIndex() < y.collider->CreationIndex();
    });
    return out;
}

}  // namespace forge
