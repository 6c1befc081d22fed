#pragma once
#include "engine/core/Reflect.h"

namespace forge {

// The named easing curves a tween can follow. The names are the ones level data uses.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
FORGE_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
           InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo,
           InOutExpo, InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack,
           InOutBack, InBounce, OutBounce, InOutBounce);

// The eased fraction for a linear fraction `t` of the way. It is exactly 0 at t <= 0 and exactly
// 1 at t >= 1 whatever the curve (some curves only come close there), so a tween starts and lands
// exactly; in between, Back and Elastic curves go below 0 or above 1 (the overshoot).
float EaseValue(Ease ease, float t);

}  // namespace forge
