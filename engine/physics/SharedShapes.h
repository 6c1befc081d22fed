#pragma once
#include <array>
#include <cstddef>
#include <map>
#include <memory>

class btCollisionShape;

namespace forge {

// One Bullet shape for all colliders of the same kind and dimensions. A level holds thousands
// of equal boxes, capsules and spheres (crates, soldiers, bullets); Bullet only reads a shape
// during a step, so they can share one object instead of each reading its own, scattered over
// the heap. Shapes nobody holds any more leave the table as it grows.
class SharedShapes {
public:
    // The shared shape equal to `shape` (which is dropped), or `shape` itself, now shared, if
    // there is none yet or its kind is not one that is shared. Null stays null.
    std::shared_ptr<btCollisionShape> Share(std::unique_ptr<btCollisionShape> shape);
    size_t size() const { return table.size(); }

private:
    // Kind and up axis, then the bounds at the origin and the margin: for boxes, spheres and
    // capsules these tell the whole shape.
    using Key = std::array<float, 9>;
    static bool KeyOf(const btCollisionShape& shape, Key& key);
    void Sweep();

    std::map<Key, std::weak_ptr<btCollisionShape>> table;
    size_t sweepAt = 64;  // table size at which shapes nobody holds are looked for
};

}  // namespace forge
