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
    // How far `matrix` can stretch a sphere around its origin: the radius it takes a unit one
    // to. The longest axis while the axes stay square to each other; a skew (a turned child
    // under an unevenly scaled parent) can stretch further than any axis, so then the root of
    // the sum of the axes' squares, which never falls short.
    static float SphereStretch(const Matrix4& matrix);
};

}  // namespace forge
