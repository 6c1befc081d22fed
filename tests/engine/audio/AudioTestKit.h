#pragma once
// Clips, WAV bytes and a frame-by-frame player script shared by the audio tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/World.h"

namespace audiotest {

// A mono clip of `seconds` at the mixer's rate holding one constant value (easy to see in a mix).
inline std::shared_ptr<const forge::AudioClip> Constant(double seconds, float value = 0.25f) {
    size_t frames = static_cast<size_t>(std::llround(seconds * forge::AudioClip::kSampleRate));
    return forge::AudioClip::FromSamples("constant", std::vector<float>(frames, value), 1);
}

// A mono clip from explicit samples at the mixer's rate.
inline std::shared_ptr<const forge::AudioClip> Samples(std::vector<float> s, int channels = 1) {
    return forge::AudioClip::FromSamples("samples", std::move(s), channels);
}

// 16-bit sine samples, interleaved (the right channel at a different frequency for stereo).
inline std::vector<int16_t> Sine(int channels, int rate, double seconds, double hz, double amplitude = 0.5) {
    size_t frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<int16_t> out;
    for (size_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c) {
            double f = c == 0 ? hz : hz * 1.5;
            out.push_back(static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * f * n / rate))));
        }
    return out;
}

inline std::vector<uint8_t> WavBytes(int channels, int rate, double seconds, double hz = 441) {
    return forge::WavWriter::Encode(Sine(channels, rate, seconds, hz), channels, rate);
}

// The same sine as a clip made in code, at `rate` (resampled to the mixer's).
inline std::shared_ptr<const forge::AudioClip> SineClip(int channels, int rate, double seconds, double hz) {
    std::vector<int16_t> pcm = Sine(channels, rate, seconds, hz);
    std::vector<float> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return forge::AudioClip::FromSamples("sine", std::move(samples), channels, rate);
}

// Upward zero crossings of one channel, a frequency estimate that needs no FFT.
inline int UpCrossings(std::span<const float> interleaved, int channels, int channel) {
    int count = 0;
    for (size_t i = channels + channel; i < interleaved.size(); i += channels)
        if (interleaved[i - channels] < 0 && interleaved[i] >= 0) ++count;
    return count;
}

// Plays one-shots on given frames and records, for every frame, which of its sources play as
// seen from Update.
class Script : public forge::Component {
public:
    struct Shot {
        uint64_t frame;
        size_t source;
        std::shared_ptr<const forge::AudioClip> clip;
        float pitch = 1;
    };
    std::vector<forge::Ref<forge::AudioSource>> sources;
    std::vector<Shot> shots;
    std::vector<std::vector<bool>> playing;  // [frame - 1][source]

    void Update() override {
        uint64_t frame = forge::Time::FrameCount();
        for (const Shot& s : shots) {
            if (s.frame != frame) continue;
            sources[s.source]->pitch = s.pitch;
            sources[s.source]->PlayOneShot(s.clip);
        }
        std::vector<bool> row;
        for (auto& s : sources) row.push_back(s->isPlaying());
        playing.push_back(row);
    }

    // The last frame on which `source` was seen playing, 0 if never.
    uint64_t LastPlayingFrame(size_t source) const {
        uint64_t last = 0;
        for (size_t f = 0; f < playing.size(); ++f)
            if (playing[f][source]) last = f + 1;
        return last;
    }
    // The frames on which `source` played, as a list of frame numbers.
    std::vector<uint64_t> PlayingFrames(size_t source) const {
        std::vector<uint64_t> out;
        for (size_t f = 0; f < playing.size(); ++f)
            if (playing[f][source]) out.push_back(f + 1);
        return out;
    }
};

// A scene object with `count` sources and the script that drives them.
inline Script& MakeStage(forge::World& world, size_t count) {
    forge::GameObject& go = world.CreateGameObject("Speakers");
    Script& script = go.AddComponent<Script>();
    for (size_t i = 0; i < count; ++i) script.sources.push_back(&go.AddComponent<forge::AudioSource>());
    return script;
}

inline std::vector<uint64_t> Range(uint64_t first, uint64_t last) {
    std::vector<uint64_t> out;
    for (uint64_t f = first; f <= last; ++f) out.push_back(f);
    return out;
}

}  // namespace audiotest
