#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace forge {

namespace {
// Zero crossings of the sinc kept on each side of the output point.
constexpr int kTaps = 16;

double Sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Blackman window over [-kTaps, kTaps].
double Window(double x) {
    double t = (x / kTaps + 1.0) * 0.5;  // 0..1
    if (t <= 0.0 || t >= 1.0) return 0.0;
    return 0.42 - 0.5 * std::cos(2 * std::numbers::pi * t) + 0.08 * std::cos(4 * std::numbers::pi * t);
}
}  // namespace

std::vector<float> Resampler::Convert(std::span<const float> in, int channels, int fromRate, int toRate) {
    if (channels <= 0 || fromRate <= 0 || toRate <= 0) return {};
    if (fromRate == toRate) return {in.begin(), in.end()};
    const size_t inFrames = in.size() / static_cast<size_t>(channels);
    const size_t outFrames =
        static_cast<size_t>(std::llround(static_cast<double>(inFrames) * toRate / static_cast<double>(fromRate)));
    std::vector<float> out(outFrames * static_cast<size_t>(channels), 0.0f);
    const double step = static_cast<double>(fromRate) / toRate;  // input frames per output frame
    // Going down in rate, the filter's cut-off follows the new Nyquist frequency.
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate);
    const double reach = kTaps / cutoff;  // input frames on each side that the filter touches
    for (size_t o = 0; o < outFrames; ++o) {
        const double center = static_cast<double>(o) * step;
        const long first = std::max(0L, static_cast<long>(std::ceil(center - reach)));
        const long last = std::min(static_cast<long>(inFrames) - 1, static_cast<long>(std::floor(center + reach)));
        for (int c = 0; c < channels; ++c) {
            double sum = 0.0, weights = 0.0;
            for (long i = first; i <= last; ++i) {
                const double x = (static_cast<double>(i) - center) * cutoff;
                const double w = cutoff * Sinc(x) * Window(x);
                sum += w * in[static_cast<size_t>(i) * channels + c];
                weights += w;
            }
            // Normalising by the weights actually used keeps a constant signal constant at the
            // clip's edges, where part of the filter falls outside the samples.
            out[o * channels + c] = static_cast<float>(weights > 1e-9 ? sum / weights : 0.0);
        }
    }
    return out;
}

}  // namespace forge
