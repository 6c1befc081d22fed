/*
 * Advances one boundary value per frame and passes it to whichever of the strips and the marker
 * are set.
 */
#include "game/demo/DemoRoadSweep.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"

namespace game {

FORGE_COMPONENT(DemoRoadSweep);

void DemoRoadSweep::Update() {
    if (boundary < 0) boundary = Low;
    boundary += direction * Speed * forge::Time::DeltaTime();
    if (boundary >= High || boundary <= Low) {
        // A long frame may carry the boundary past an end; 0.93 comes back to 0.9 before the turn.
        boundary = std::clamp(boundary, Low, High);
        direction = -direction;
    }
    if (auto* t = Taken.Get()) t->SetClipRange(0, boundary);
    if (auto* e = Enemy.Get()) e->SetClipRange(boundary, 1);
    if (auto* m = Marker.Get()) m->SetPercentage(boundary);
}

}  // namespace game
