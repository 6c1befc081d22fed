#pragma once
#include <cstdint>
#include <vector>

namespace soundgen {

// A tone: a sine (with optional overtones) whose frequency glides exponentially from `from` to
// `to` Hz, rising over `attack` seconds and dying away with time constant `decay`.
struct Tone {
    double start = 0;     // seconds into the signal
    double duration = 0.1;
    double from = 440, to = 440;
    double attack = 0.005;
    double decay = 0.1;
    double amplitude = 1;
    std::vector<double> overtones = {};  // amplitudes of the 2nd, 3rd, ... harmonics, relative to the first
    double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
};

// A noise burst shaped like a tone and coloured by a resonant filter whose cut-off glides.
struct Noise {
    enum class Filter { LowPass, BandPass };
    double start = 0;
    double duration = 0.1;
    double attack = 0.002;
    double decay = 0.05;
    double amplitude = 1;
    Filter filter = Filter::LowPass;
    double cutoffFrom = 2000, cutoffTo = 2000;  // Hz
    double resonance = 0.7;                     // filter Q
    uint32_t seed = 1;
};

// A mono signal at 44.1 kHz built by adding tones and noise, then made safe to ship: smooth
// edges (no click at either end), a peak set in dBFS. Everything is computed in double from
// fixed seeds, so the same build makes the same samples every time.
class SoundSignal {
public:
    static constexpr int kSampleRate = 44100;

    explicit SoundSignal(double seconds);

    void Add(const Tone& tone);
    void Add(const Noise& noise);
    // Raised-cosine fades over the first and last samples.
    void FadeEdges(double inSeconds, double outSeconds);
    // Scales the signal so its largest sample sits at `dbfs` (negative: below full scale).
    void NormalizePeak(double dbfs);

    double Seconds() const { return static_cast<double>(data.size()) / kSampleRate; }
    double Peak() const;
    const std::vector<double>& Samples() const { return data; }
    std::vector<float> ToFloat() const;

private:
    std::vector<double> data;
};

}  // namespace soundgen
