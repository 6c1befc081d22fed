#include "engine/spline/SplinePositioner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace forge {

const Spline* SplinePositioner::Source() const {
    if (Spline* s = spline.Get()) return s;
    // Parents only: a spline on this very object would move with every placement.
    GameObject* parent = gameObject().Parent();
    return parent ? parent->GetComponentInParent<Spline>() : nullptr;
}

void SplinePositioner::SetPercentage(float value) {
    percentage = value;
    Place();
}

void SplinePositioner::Place() {
    const Spline* source = Source();
    if (!source) return;
    Vector3 position, tangent;
    source->Evaluate(percentage, position, tangent);
    if (applyRotation)
        transform().SetPositionAndRotation(position, LookRotation(tangent, source->Up()));
    else
        transform().SetPosition(position);
    placedPercentage = percentage;
    // Read after the move: a spline under this object moves with it, and that is not a change
    // to follow again.
    placedRevision = source->Revision();
}

void SplinePositioner::LateUpdate() {
    const Spline* source = Source();
    if (!source) return;
    if (percentage != placedPercentage || source->Revision() != placedRevision) Place();
}

FORGE_COMPONENT(SplinePositioner);

}  // namespace forge
