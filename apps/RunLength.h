#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Time.h"

namespace tapforge {

// How long a run lasts: a number of frames, a number of seconds of game time (at normal speed,
// so a paused game still ends), or for as long as the window stays open.
class RunLength {
public:
    // The most frames a run may be asked for, and so the longest replay taken.
    static constexpr uint64_t kMaxFrames = uint64_t{1} << 40;
    static constexpr double kMaxSeconds = 1.0e7;

    static RunLength Frames(uint64_t frames);
    static RunLength Seconds(double seconds);
    static RunLength UntilClosed() { return RunLength(); }

    // True once the frames stepped so far (their count and the game time they took) make up
    // the length. A window's frames last what they last, so seconds are counted, not frames.
    bool Reached(const forge::TimeState& time) const;
    bool Bounded() const { return frames.has_value() || seconds.has_value(); }
    std::optional<uint64_t> FrameBudget() const { return frames; }

private:
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
};

}  // namespace tapforge
