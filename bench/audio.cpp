// The mixer's cost per device buffer against the least any mixer must do in the same run.
//
// AudioMixer::Mix of 32 voices (mono clips, varied pitches, so every voice interpolates) into a
// 512-frame stereo buffer is measured against a plain loop that adds the same 32 clips, scaled
// by their gains, into a buffer of the same size without any resampling or bookkeeping. The
// ratio is what resampling, voice bookkeeping and the lock cost on top (goal: at most 4).
// Even at the goal, a buffer of 32 voices costs a small part of the 11.6 ms it lasts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Ratios.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

constexpr size_t kVoices = 32;
constexpr size_t kFrames = 512;

std::vector<std::shared_ptr<const forge::AudioClip>> Clips() {
    std::vector<std::shared_ptr<const forge::AudioClip>> clips;
    for (size_t v = 0; v < kVoices; ++v) {
        std::vector<float> s(44100);
        for (size_t n = 0; n < s.size(); ++n) s[n] = 0.02f * std::sin(0.01f * static_cast<float>((v + 1) * n));
        clips.push_back(forge::AudioClip::FromSamples("tone", std::move(s), 1));
    }
    return clips;
}

void MixerMix(benchmark::State& state) {
    auto clips = Clips();
    forge::AudioMixer mixer;
    std::vector<float> out(kFrames * 2);
    uint32_t id = 1;
    auto startAll = [&] {
        for (size_t v = 0; v < kVoices; ++v)
            mixer.Start(id++, clips[v], {0.5f, 0.8f + 0.4f * static_cast<float>(v) / kVoices, true});
    };
    startAll();
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixerMix);

void PlainSum(benchmark::State& state) {
    auto clips = Clips();
    std::vector<float> out(kFrames * 2);
    std::vector<size_t> position(kVoices, 0);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (size_t v = 0; v < kVoices; ++v) {
            const float* s = clips[v]->samples().data();
            const size_t length = clips[v]->frames();
            size_t p = position[v];
            for (size_t f = 0; f < kFrames; ++f) {
                const float x = s[p] * 0.5f;
                out[2 * f] += x;
                out[2 * f + 1] += x;
                if (++p == length) p = 0;
            }
            position[v] = p;
        }
        for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainSum);

}  // namespace

int main(int argc, char** argv) {
    benchratio::AtMost("MixerMix", "PlainSum", 4.0, "AudioMixer::Mix, 32 voices x 512 frames vs plain sum");
    return benchratio::Main(argc, argv);
}
