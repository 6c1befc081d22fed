#include "apps/RunLength.h"

namespace tapforge {

RunLength RunLength::Frames(uint64_t count) {
    RunLength length;
    length.frames = count;
    return length;
}

RunLength RunLength::Seconds(double s) {
    RunLength length;
    length.seconds = s;
    return length;
}

bool RunLength::Reached(const forge::TimeState& time) const {
    if (frames) return time.frameCount >= *frames;
    if (seconds) {
        if (time.frameCount == 0) return false;
        // unscaledTime is the game time when the last frame began; it lasted its delta time.
        // The small slack keeps a sum of float frame times from needing one frame more.
        return time.unscaledTime + static_cast<double>(time.unscaledDeltaTime) >= *seconds - 1e-6;
    }
    return false;
}

}  // namespace tapforge
