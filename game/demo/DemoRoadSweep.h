#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"

namespace game {

// Slides a road's boundary back and forth, the way a squad level's taken stretch grows: the
// taken strip is clipped to [0, boundary], the enemy strip to [boundary, 1], the marker sits on
// the boundary.
class DemoRoadSweep : public forge::Component {
public:
    forge::Ref<forge::SplineMesh> Taken;
    forge::Ref<forge::SplineMesh> Enemy;
    forge::Ref<forge::SplinePositioner> Marker;
    float Speed = 0.1f;  // fraction of the road per second
    float Low = 0.1f;
    float High = 0.9f;

    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Taken", Taken);
        v("Enemy", Enemy);
        v("Marker", Marker);
        v("Speed", Speed);
        v("Low", Low);
        v("High", High);
    }

private:
    float boundary = -1;
    float direction = 1;
};

}  // namespace game
