#pragma once
#include <cstdint>

namespace forge {

struct TimeState {
    float deltaTime = 0;          // scaled; the fixed step length inside fixed steps
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;              // game time at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;
    uint64_t frameCount = 0;      // the first frame is 1
    bool inFixedStep = false;
};

// The current World's clock, for component code.
struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // ignored unless positive
    static double GameTime();
    static float time() { return static_cast<float>(GameTime()); }
    static double UnscaledTime();
    static uint64_t FrameCount();
};

}  // namespace forge
