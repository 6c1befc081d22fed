#pragma once
#include "engine/core/Reflect.h"
#include "engine/physics/Collider.h"

namespace forge {

// A capsule around `center` along one local axis (y unless told otherwise): `height` is its
// full length, caps included, and is never less than the diameter. The axis scale stretches
// the height; the larger of the other two scales the radius.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X, Y, Z };
    FORGE_NESTED_ENUM(Axis, X, Y, Z)

    float radius() const { return radiusValue; }
    void SetRadius(float value);
    float height() const { return heightValue; }
    void SetHeight(float value);
    Axis direction() const { return axis; }
    void SetDirection(Axis value);

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("radius", radiusValue);
        v("height", heightValue);
        v("direction", axis);
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    Axis axis = Axis::Y;
};

}  // namespace forge
