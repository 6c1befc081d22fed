/*
 * Turns the object by an angle scaled to the frame time, multiplied on the right so the axis is
 * the object's own.
 */
#include "game/demo/DemoSpin.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

FORGE_COMPONENT(DemoSpin);

void DemoSpin::Update() {
    forge::Vector3 axis = forge::Normalized(Axis);
    // A zero axis gives no direction to turn about.
    if (axis == forge::Vector3(0.0f)) return;
    transform().SetLocalRotation(transform().localRotation() *
                                 forge::AngleAxis(DegreesPerSecond * forge::Time::DeltaTime(), axis));
}

}  // namespace game
