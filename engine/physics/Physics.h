#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace forge {

// A set of GameObject layers, one bit per layer (bit n = layer n).
using LayerMask = uint32_t;

// The current World's physics, for component code. Queries see the Bullet world as of the last
// physics step plus colliders enabled since (transforms moved by hand after the last step are
// picked up by the next one).
struct Physics {
    static constexpr LayerMask AllLayers = 0xffffffffu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    // The nearest collider (triggers included) whose object's layer is in `layerMask`, along
    // `direction` from `origin` within `maxDistance`. A collider around the origin is not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                        RaycastHit& hit);
    // The same, filling `*hit` when it is not null.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                        RaycastHit* hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask layerMask = AllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        LayerMask layerMask = AllLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, LayerMask layerMask = AllLayers);

    // The layer collision matrix: colliders on two ignored layers never touch. Symmetric.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
};

}  // namespace forge
