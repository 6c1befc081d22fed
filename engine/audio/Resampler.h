#pragma once
#include <span>
#include <vector>

namespace forge {

// Converts interleaved float samples from one sample rate to another with a windowed-sinc
// filter, so a 22.05 kHz or 48 kHz clip plays at the mixer's rate without aliasing or dulled
// highs. Runs once, when a clip is loaded; the mixer's own pitch steps are linear.
class Resampler {
public:
    // round(frames * toRate / fromRate) output frames; the input unchanged when the rates match.
    static std::vector<float> Convert(std::span<const float> interleaved, int channels, int fromRate, int toRate);
};

}  // namespace forge
