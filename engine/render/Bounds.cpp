/*
 * Does box arithmetic through corners: a box is stored as centre and size, so growing one converts
 * it to min and max, combines those and goes back through FromMinMax.
 */
#include "engine/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace forge {

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void Bounds::Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }

Bounds Bounds::Transformed(const Bounds& local, const Matrix4& matrix) {
    Vector3 lo = local.min(), hi = local.max();
    Vector3 first = Vector3(matrix * Vector4(lo, 1.0f));
    // Starting from a real corner rather than a default Bounds keeps the world origin out of the
    // result.
    Bounds out{first, {0, 0, 0}};
    for (int i = 1; i < 8; ++i) {
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        out.Encapsulate(Vector3(matrix * Vector4(corner, 1.0f)));
    }
    return out;
}

float Bounds::SphereStretch(const Matrix4& m) {
    const Vector3 x(m[0]), y(m[1]), z(m[2]);
    const float xx = glm::dot(x, x), yy = glm::dot(y, y), zz = glm::dot(z, z);
    const float skew = std::abs(glm::dot(x, y)) + std::abs(glm::dot(x, z)) + std::abs(glm::dot(y, z));
    // With axes (1,0,0), (1,1,0), (0,0,1) the skew is 1 and the longest axis 1.41, yet the true
    // stretch is about 1.62; the root of the sum gives 2.
    const float stretch2 = skew <= 1e-5f * (xx + yy + zz) ? std::max({xx, yy, zz}) : xx + yy + zz;
    return std::sqrt(stretch2);
}

}  // namespace forge
