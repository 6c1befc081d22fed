#pragma once
#include "engine/core/Reflect.h"

namespace forge {

// How a tween with more than one cycle repeats: Restart jumps back to the start value and plays
// again; Yoyo plays every second cycle backwards, mirrored in time.
enum class LoopType { Restart, Yoyo };
FORGE_ENUM(LoopType, Restart, Yoyo);

// How a rotation tween turns. Fast takes the shortest way between the two orientations (an
// angle of 360 is no turn at all); Beyond360 runs the Euler angles from the start to the
// target numerically, so (0, 720, 0) makes two full turns about y.
enum class RotateMode { Fast, Beyond360 };
FORGE_ENUM(RotateMode, Fast, Beyond360);

// What a tween writes to. Transform properties are written straight to the target Transform;
// the value kinds go through a setter.
enum class TweenProperty : uint8_t {
    LocalPosition,
    Position,
    LocalScale,
    LocalRotation,
    Rotation,
    Float,
    Vector3,
    Color,
};

}  // namespace forge
