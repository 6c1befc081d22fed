#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/Spline.h"

namespace forge {

// Keeps its object on a spline at a fraction of the spline's length, facing along it (the
// tangent is the forward, the spline's up the up). In data:
//     { "type": "SplinePositioner", "spline": {"ref": "Road", "component": "Spline"}, "percentage": 0.3 }
// SetPercentage places the object at once; a plain write of `percentage`, or a change of the
// spline, is followed after the frame's updates.
class SplinePositioner : public Component {
public:
    Ref<Spline> spline;  // unset: the nearest Spline among this object's parents
    float percentage = 0;
    bool applyRotation = true;

    void SetPercentage(float value);
    // Places the object now from the current values.
    void Place();
    const Spline* Source() const;

    void OnEnable() override { Place(); }
    void LateUpdate() override;

    template <class V>
    void Reflect(V& v) {
        v("spline", spline);
        v("percentage", percentage);
        v("applyRotation", applyRotation);
        v.Method("SetPercentage", &SplinePositioner::SetPercentage);
    }

private:
    float placedPercentage = -1;
    uint64_t placedRevision = ~0ull;
};

}  // namespace forge
