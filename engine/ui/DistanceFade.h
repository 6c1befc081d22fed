#pragma once

namespace forge {

// How much of a thing in the world shows seen from `distance` units away when it fades out
// between `start` and `end`: 1 up to start, easing down to 0 at end; `end` 0 is no fade at all,
// and an end before the start is a plain cut at the end. World labels and world canvases use it
// so that rows of them down a long road thin out towards the horizon instead of piling up there.
inline float DistanceFadeAlpha(float start, float end, float distance) {
    if (end <= 0.0f) return 1.0f;
    if (distance >= end) return 0.0f;
    if (distance <= start || end <= start) return 1.0f;
    const float t = (distance - start) / (end - start);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

}  // namespace forge
