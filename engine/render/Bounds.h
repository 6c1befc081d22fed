#pragma once
#include "engine/core/Math.h"

namespace forge {

// An axis-aligned box in world space, as renderers report it (centre and full size).
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    bool Contains(const Vector3& p) const;
    // Grows the box to hold `p`.
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& other);
    static Bounds FromMinMax(const Vector3& min, const Vector3& max);
    // The world box around a local box moved by `matrix` (all eight corners).
    static Bounds Transformed(const Bounds& local, const Matrix4& matrix);
};

}  // namespace forge
