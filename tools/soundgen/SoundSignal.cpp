/*
 * Synthesises short sounds by adding tones and filtered noise into one buffer of samples, whose
 * length is fixed at construction. Each layer is shaped by the same envelope and summed onto what
 * is already there, so the sum may pass full scale until NormalizePeak rescales it. Fading the
 * edges can lower the loudest sample, so it belongs before normalising. The noise comes from a
 * seeded generator, which makes a recipe repeatable.
 */
#include "tools/soundgen/SoundSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Rise then exponential fall, with a short fade at the very end so a note cut by its
// duration does not click.
double Envelope(double t, double duration, double attack, double decay) {
    if (t < 0 || t >= duration) return 0;
    // The rise is a quarter sine that reaches 1 at `attack`, where the fall starts from exp(0) =
    // 1, so the halves meet without a step. A zero attack skips the rise and its division.
    double e = t < attack ? std::sin(0.5 * std::numbers::pi * t / attack) : std::exp(-(t - attack) / decay);
    // 5 ms, or a quarter of a note shorter than 20 ms: a 12 ms note fades over its last 3 ms.
    const double tail = std::min(0.005, duration * 0.25);
    if (duration - t < tail) e *= 0.5 - 0.5 * std::cos(std::numbers::pi * (duration - t) / tail);
    return e;
}

// Equal times give equal ratios, as pitch is heard: halfway from 240 to 90 is about 147, not 165.
// Both ends must be above zero.
double Glide(double from, double to, double fraction) { return from * std::pow(to / from, fraction); }

// xorshift32: the same numbers on every platform, unlike the standard distributions.
struct NoiseSource {
    // Must not be zero, since the shifts would then yield zero for ever.
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    }
};

}  // namespace

SoundSignal::SoundSignal(double seconds)
    : data(static_cast<size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate)), 0.0) {}

void SoundSignal::Add(const Tone& tone) {
    const size_t first = static_cast<size_t>(std::llround(tone.start * kSampleRate));
    const size_t count = static_cast<size_t>(std::llround(tone.duration * kSampleRate));
    double phase = 0;
    // Whatever runs past the end of the buffer is dropped; the buffer does not grow.
    for (size_t n = 0; n < count && first + n < data.size(); ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        double f = Glide(tone.from, tone.to, t / tone.duration);
        if (tone.vibratoDepth > 0) f *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        double v = std::sin(phase);
        // Entry h is harmonic h + 2, so the first overtone is the octave.
        for (size_t h = 0; h < tone.overtones.size(); ++h) {
            // Overtones above 18 kHz would only alias.
            if (f * static_cast<double>(h + 2) < 18000) v += tone.overtones[h] * std::sin(phase * static_cast<double>(h + 2));
        }
        data[first + n] += tone.amplitude * Envelope(t, tone.duration, tone.attack, tone.decay) * v;
        // Phase is summed step by step because the frequency changes per sample; sin(2 * pi * f *
        // t) would bend the glide. Wrapping at whole turns leaves the overtones, which use whole
        // multiples of it, unbroken.
        phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi * 64);
    }
}

void SoundSignal::Add(const Noise& noise) {
    const size_t first = static_cast<size_t>(std::llround(noise.start * kSampleRate));
    const size_t count = static_cast<size_t>(std::llround(noise.duration * kSampleRate));
    NoiseSource rng{noise.seed ? noise.seed : 1u};
    // State-variable filter in trapezoidal form: stable for any cut-off below Nyquist, so the
    // cut-off may glide freely.
    double ic1 = 0, ic2 = 0;
    // Damping: more resonance means less of it, and the floor of 0.1 keeps it at 10 or below.
    const double k = 1.0 / std::max(noise.resonance, 0.1);
    for (size_t n = 0; n < count && first + n < data.size(); ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        // Held under half the sample rate, where the tangent below would shoot to infinity.
        const double fc = std::min(Glide(noise.cutoffFrom, noise.cutoffTo, t / noise.duration), 0.45 * kSampleRate);
        const double g = std::tan(std::numbers::pi * fc / kSampleRate);
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v0 = rng.Next();
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both filter states are updated only after v1 and v2 have been worked out from the old
        // ones.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        const double out = noise.filter == Noise::Filter::LowPass ? v2 : v1;
        data[first + n] += noise.amplitude * Envelope(t, noise.duration, noise.attack, noise.decay) * out;
    }
}

void SoundSignal::FadeEdges(double inSeconds, double outSeconds) {
    // Capped at the buffer's length; in a very short sound the two fades overlap and multiply.
    const size_t in = std::min(data.size(), static_cast<size_t>(std::llround(inSeconds * kSampleRate)));
    const size_t out = std::min(data.size(), static_cast<size_t>(std::llround(outSeconds * kSampleRate)));
    for (size_t n = 0; n < in; ++n) data[n] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / in);
    for (size_t n = 0; n < out; ++n) {
        // The last sample gets weight 0, so the file ends exactly in silence.
        data[data.size() - 1 - n] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / out);
    }
}

double SoundSignal::Peak() const {
    double peak = 0;
    for (double v : data) peak = std::max(peak, std::abs(v));
    return peak;
}

void SoundSignal::NormalizePeak(double dbfs) {
    const double peak = Peak();
    // Silence has no peak to scale by and stays as it is.
    if (peak <= 0) return;
    // For example, a peak of 2 brought to -20 dBFS, which is 0.1, scales by 0.05.
    const double scale = std::pow(10.0, dbfs / 20.0) / peak;
    for (double& v : data) v *= scale;
}

std::vector<float> SoundSignal::ToFloat() const {
    std::vector<float> out(data.size());
    for (size_t i = 0; i < data.size(); ++i) out[i] = static_cast<float>(data[i]);
    return out;
}

}  // namespace soundgen
