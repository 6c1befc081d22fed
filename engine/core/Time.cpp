/*
 * Forwards to the current World's clock, or to one shared fallback when there is none; values set
 * on the fallback do not carry over into a World.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace forge {

namespace {
TimeState& Clock() {
    static TimeState fallback;
    World* w = World::Current();
    return w ? w->time() : fallback;
}
}  // namespace

float Time::DeltaTime() { return Clock().deltaTime; }
float Time::UnscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::TimeScale() { return Clock().timeScale; }
// With 0 as the first argument, a NaN scale also becomes 0.
void Time::SetTimeScale(float scale) { Clock().timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return Clock().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.0f) Clock().fixedDeltaTime = seconds;
}
// Inside a fixed step, callers see the fixed clock instead of the frame's start time.
double Time::GameTime() { return Clock().inFixedStep ? Clock().fixedTime : Clock().time; }
double Time::UnscaledTime() { return Clock().unscaledTime; }
uint64_t Time::FrameCount() { return Clock().frameCount; }

}  // namespace forge
