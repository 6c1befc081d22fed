#pragma once
#include "engine/core/Math.h"

namespace forge {

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace forge
