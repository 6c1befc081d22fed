/*
 * Answers cheaply whether a box in world space could touch a collider tagged as water, leaning
 * toward yes in doubt. Rebuild lists the water colliders, each with a padded axis-aligned bound,
 * and MayReach compares its query with that list, rebuilding first when the object table's counts
 * have changed. An entry whose bound could not be worked out, or has changed since it was listed,
 * is unsure: while its collider exists, queries answer yes until the next rebuild.
 */
#include "game/squad/WaterBounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace game {

namespace {
// Room for the physics world's collision margins and rounding between its pose and ours.
constexpr float kSlack = 0.5f;

float Largest(const forge::Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
}  // namespace

// Returns false when there is no usable bound: for a shape of another kind, where lo and hi stay
// unwritten, or for numbers that are not finite. Callers then mark the entry unsure, so its bounds
// are not relied on.
bool WaterBounds::Bound(const forge::Transform& t, Kind kind, const Shape& shape, forge::Vector3& lo,
                        forge::Vector3& hi) {
    const forge::Vector3 scale = glm::abs(t.lossyScale());
    const forge::Vector3 center = t.TransformPoint(shape.center);
    forge::Vector3 extent{0};
    switch (kind) {
        case Kind::Box: {
            // The box turned with its object: each world axis spans the absolute rotated extents.
            const glm::mat3 turn = glm::mat3_cast(t.rotation());
            // A box with sides of 2, unscaled and turned 45 degrees about y, has half extents of 1
            // and reaches about 1.41 along x and z, still 1 along y.
            const forge::Vector3 half = glm::abs(shape.size) * 0.5f * scale;
            for (int axis = 0; axis < 3; ++axis)
                extent[axis] = std::abs(turn[0][axis]) * half.x + std::abs(turn[1][axis]) * half.y +
                               std::abs(turn[2][axis]) * half.z;
            break;
        }
        case Kind::Sphere: extent = forge::Vector3(std::abs(shape.size.x) * Largest(scale)); break;
        case Kind::Capsule:
            // The capsule's direction is not consulted, so its longest reach is used on all three
            // axes: radius 0.5 and height 2 at scale 1 give 1.5.
            extent = forge::Vector3((std::abs(shape.size.y) * 0.5f + std::abs(shape.size.x)) * Largest(scale));
            break;
        case Kind::Other: return false;
    }
    lo = center - extent - kSlack;
    hi = center + extent + kSlack;
    const auto finite = [](const forge::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    return finite(lo) && finite(hi);
}

WaterBounds::Kind WaterBounds::KindOf(const forge::Collider& collider) {
    if (dynamic_cast<const forge::BoxCollider*>(&collider)) return Kind::Box;
    if (dynamic_cast<const forge::SphereCollider*>(&collider)) return Kind::Sphere;
    if (dynamic_cast<const forge::CapsuleCollider*>(&collider)) return Kind::Capsule;
    return Kind::Other;
}

// The kind must come from KindOf for the same collider, as the casts here are unchecked. What size
// holds depends on it: three sides for a box, the radius in x for a sphere, radius and height in x
// and y for a capsule.
WaterBounds::Shape WaterBounds::ShapeOf(const forge::Collider& collider, Kind kind) {
    Shape shape;
    shape.center = collider.center();
    switch (kind) {
        case Kind::Box:
            shape.size = static_cast<const forge::BoxCollider&>(collider).size();
            break;
        case Kind::Sphere:
            shape.size = {static_cast<const forge::SphereCollider&>(collider).radius(), 0, 0};
            break;
        case Kind::Capsule: {
            const auto& capsule = static_cast<const forge::CapsuleCollider&>(collider);
            shape.size = {capsule.radius(), capsule.height(), 0};
            break;
        }
        case Kind::Other:
            break;
    }
    return shape;
}

void WaterBounds::Rebuild(const forge::World& world) {
    water.clear();
    // Inactive water too: it may be switched on later without anything being made.
    for (const auto& object : world.Objects()) {
        if (object->tag != "water") continue;
        for (const auto& component : object->Components()) {
            auto* collider = dynamic_cast<forge::Collider*>(component.get());
            if (!collider) continue;
            Entry e;
            e.collider = collider;
            e.kind = KindOf(*collider);
            e.pose = collider->transform().Version();
            e.shape = ShapeOf(*collider, e.kind);
            e.unsure = !Bound(collider->transform(), e.kind, e.shape, e.lo, e.hi);
            water.push_back(e);
        }
    }
    const forge::ObjectTable& table = forge::ObjectTable::Get();
    seenLive = table.LiveCount();
    seenRemovals = table.Removals();
}

bool WaterBounds::MayReach(const forge::World& world, const forge::Vector3& lo, const forge::Vector3& hi) {
    const forge::ObjectTable& table = forge::ObjectTable::Get();
    // One object made and another removed leaves the live count as it was, so removals are
    // compared too.
    if (table.LiveCount() != seenLive || table.Removals() != seenRemovals) Rebuild(world);
    for (Entry& e : water) {
        const forge::Collider* collider = e.collider.Get();
        if (!collider) continue;
        if (!e.unsure) {
            // The bound follows from the world pose and the shape alone: while neither changed
            // it is the one listed, and only a change is worth working it out again for.
            const uint32_t pose = collider->transform().Version();
            const Shape shape = ShapeOf(*collider, e.kind);
            if (pose != e.pose || shape != e.shape) {
                forge::Vector3 nowLo, nowHi;
                // A new pose or shape that yields the same bound keeps the entry usable; any
                // difference makes it unsure, and the listed bound is not replaced.
                e.unsure = !Bound(collider->transform(), e.kind, shape, nowLo, nowHi) || nowLo != e.lo || nowHi != e.hi;
                e.pose = pose;
                e.shape = shape;
            }
        }
        if (e.unsure) return true;
        if (e.lo.x <= hi.x && lo.x <= e.hi.x && e.lo.y <= hi.y && lo.y <= e.hi.y && e.lo.z <= hi.z && lo.z <= e.hi.z)
            return true;
    }
    return false;
}

}  // namespace game
