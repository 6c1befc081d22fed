#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

// The scene's water volumes (colliders on objects tagged "water"), each with a world box around
// it, so the squad can tell when no ray near it could find water and skip casting them.
//
// The list is made again whenever an object was made or has gone since the last look, so water
// that a level brings along is always in it; water whose shape or place changes after it was
// listed is taken to be anywhere from then on, so a ray that the physics world still sees at
// an older place is never skipped.
class WaterBounds {
public:
    // Whether some water may reach into the box [lo, hi] (world space).
    bool MayReach(const forge::World& world, const forge::Vector3& lo, const forge::Vector3& hi);

    size_t size() const { return water.size(); }

private:
    // What a bound is made of besides the world pose: the collider's centre and the sizes of
    // its kind of shape, so that an unchanged collider is known without working its bound out.
    struct Shape {
        forge::Vector3 center{0};
        forge::Vector3 size{0};  // a box's size; a sphere's radius in x; a capsule's radius, height
        bool operator==(const Shape&) const = default;
    };
    enum class Kind : uint8_t { Box, Sphere, Capsule, Other };
    struct Entry {
        forge::Ref<forge::Collider> collider;
        Kind kind = Kind::Other;
        forge::Vector3 lo{0}, hi{0};
        bool unsure = false;  // changed since listed, or of a shape without a known bound
        uint32_t pose = 0;    // the transform's world pose version the bound was last checked at
        Shape shape;
    };
    void Rebuild(const forge::World& world);
    static Kind KindOf(const forge::Collider& collider);
    static Shape ShapeOf(const forge::Collider& collider, Kind kind);
    // A world box holding a collider's shape, of `kind` and `shape` at the pose of `t`, as the
    // physics world builds it; false for a shape of an unknown kind.
    static bool Bound(const forge::Transform& t, Kind kind, const Shape& shape, forge::Vector3& lo, forge::Vector3& hi);

    std::vector<Entry> water;
    size_t seenLive = std::numeric_limits<size_t>::max();
    uint64_t seenRemovals = std::numeric_limits<uint64_t>::max();
};

}  // namespace game
