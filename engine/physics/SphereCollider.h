#pragma once
#include "engine/physics/Collider.h"

namespace forge {

// A ball around `center`. Its world radius is `radius` times the largest axis of the lossy
// scale. The radius may change at run time, down to 0, which takes the collider out of every
// contact (an enemy squad's trigger shrinks away like that).
class SphereCollider : public Collider {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value);

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("radius", radiusValue);
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    float radiusValue = 0.5f;
};

}  // namespace forge
