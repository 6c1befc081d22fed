#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace forge {

// A sound in memory: float samples at the mixer's rate, mono or stereo (interleaved). Clips are
// immutable once made and shared (std::shared_ptr<const AudioClip>): a voice keeps its clip
// alive while the audio thread reads it, and data names them as assets of kind "clip"
// ("HitSound": "sounds/hit.wav").
class AudioClip {
public:
    static constexpr const char* kAssetKind = "clip";
    // Every clip is converted to this rate when it is made, so mixing never resamples for rate.
    static constexpr int kSampleRate = 44100;

    // Larger files are refused before they are read: a sound effect is a few hundred KB.
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // A sound file in any format a registered SoundDecoder reads (Ogg Vorbis here; WAV of every
    // sample layout through the platform), 8 to 192 kHz, resampled to kSampleRate. Files of more
    // than two channels are mixed down to one. Null with `error` saying what is wrong with the
    // file (the file name is left to the caller).
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error);
    // Samples made in code (tests, generated tones), interleaved, at `sampleRate`.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate = kSampleRate);

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    int frequency() const { return kSampleRate; }
    size_t frames() const { return frameCount; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount) / kSampleRate; }
    // Interleaved samples, frames() * channels() of them.
    std::span<const float> samples() const { return data; }

private:
    AudioClip(std::string name, std::vector<float> samples, int channels);

    std::string clipName;
    std::vector<float> data;
    int channelCount = 1;
    size_t frameCount = 0;
};

}  // namespace forge
