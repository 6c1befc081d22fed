#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Backends.h"

namespace forge {

// How one voice plays: its gain (the source's volume times the one-shot's scale, 0 when
// muted), its pitch (the speed it steps through the clip: 2 is an octave up and half as long)
// and whether it starts over at its end.
struct VoiceSettings {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
};

// The software mixer: voices reading shared clips, summed into interleaved stereo float frames.
// It knows nothing of devices or Worlds, so tests call Mix on buffers directly; the device
// callback calls it from the audio thread. Every public call takes one lock, and Mix holds it
// for one buffer (a few hundred frames), so the game thread never waits long. A sound device
// plays it as its AudioStream.
class AudioMixer : public AudioStream {
public:
    static constexpr int kChannels = 2;
    // Gain changes and stops ramp over this many frames (about 6 ms) instead of jumping, which
    // would click.
    static constexpr int kRampFrames = 256;
    // Beyond this many voices the oldest fades out: a burst of shots must not cost the audio
    // thread its deadline.
    static constexpr size_t kMaxVoices = 64;

    explicit AudioMixer(int sampleRate = AudioClip::kSampleRate);

    // Starts a voice at the clip's first frame. `id` names it for Update and Stop; the caller
    // keeps ids unique.
    void Start(uint32_t id, std::shared_ptr<const AudioClip> clip, VoiceSettings settings);
    // New gain and pitch for a playing voice (the loop flag stays); nothing if it has ended.
    void Update(uint32_t id, float gain, float pitch);
    // Fades the voice out over kRampFrames, then drops it.
    void Stop(uint32_t id);
    void StopAll();

    // Writes `frames` stereo frames (left, right, left, ...) to `out`: the sum of every voice,
    // clamped to [-1, 1]. Mono clips play the same on both sides. Voices that reach their end
    // are dropped.
    void Mix(float* out, size_t frames);

    int SampleRate() const override { return rate; }
    int Channels() const override { return kChannels; }
    void Fill(float* out, size_t frames) override { Mix(out, frames); }
    size_t VoiceCount() const;
    bool IsPlaying(uint32_t id) const;
    uint64_t FramesMixed() const;

private:
    struct Voice {
        uint32_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        float pitch = 1;
        bool loop = false;
        float gain = 0;        // current, ramps towards target
        float targetGain = 0;
        float gainStep = 0;
        int rampLeft = 0;
        bool stopping = false;  // dropped when its ramp to silence ends
    };
    // Adds one voice into `out`; false once the voice has ended.
    bool MixVoice(Voice& v, float* out, size_t frames) const;
    template <int Channels>
    bool MixVoiceAs(Voice& v, float* out, size_t frames) const;
    static void BeginRamp(Voice& v, float target);

    int rate;
    mutable std::mutex lock;
    std::vector<Voice> voices;
    uint64_t framesMixed = 0;
};

}  // namespace forge
