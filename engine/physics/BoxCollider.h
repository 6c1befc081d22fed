#pragma once
#include "engine/physics/Collider.h"

namespace forge {

// A box of `size` (full edge lengths, in the object's local space) around `center`.
class BoxCollider : public Collider {
public:
    const Vector3& size() const { return sizeValue; }
    void SetSize(const Vector3& value);

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v("size", sizeValue);
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    Vector3 sizeValue{1, 1, 1};
};

}  // namespace forge
