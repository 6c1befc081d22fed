#pragma once
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace game {

// Shakes its own object around its local origin: a swing from side to side, each swing
// heading roughly opposite to the last, that dies away over the shake's duration and ends with
// the object back at rest (local origin, no tilt). Put it on an object whose rest pose is the
// origin (a pivot between the rig and the camera), so the shake never fights the rig's easing.
class CameraShake : public forge::Component {
public:
    // One shake's parameters.
    struct Properties {
        float angle = 0;           // degrees: the first direction of travel
        float strength = 0;        // largest swing, in units
        float maxSpeed = 0;        // units per second at full swing
        float minSpeed = 0;        // units per second once fully damped (never below a tenth of maxSpeed)
        float duration = 0;        // seconds until fully damped
        float noisePercent = 0;    // 0..1: how far each swing strays from straight back
        float dampingPercent = 0;  // 0..1: how early the swing starts to die away
        float rotationPercent = 0; // 0..1: how much of maxAngle the object tilts

        Properties() = default;
        Properties(float angle, float strength, float speed, float duration, float noisePercent,
                   float dampingPercent, float rotationPercent);

        template <class V>
        void Reflect(V& v) {
            v("angle", angle);
            v("strength", strength);
            v("maxSpeed", maxSpeed);
            v("minSpeed", minSpeed);
            v("duration", duration);
            v("noisePercent", noisePercent);
            v("dampingPercent", dampingPercent);
            v("rotationPercent", rotationPercent);
        }
    };

    // The largest tilt, in degrees.
    static constexpr float maxAngle = 10;

    // Stops the running shake, if any, and starts a new one from wherever the object is.
    void StartShake(Properties properties);
    bool IsShaking() const { return currentShake.IsRunning(); }

    void OnDisable() override;

    // The swing's strength left at completion c (0..1): 1 at the start, 0 from c = 1 on.
    static float Damping(float completion, float dampingPercent);

private:
    forge::Routine Shake(Properties properties);

    forge::RoutineHandle currentShake;
};

}  // namespace game
