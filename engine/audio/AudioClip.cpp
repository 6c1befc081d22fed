/*
 * Turns encoded sound bytes, or samples made in code, into clips of mono or stereo floats at
 * kSampleRate. A file passes through LoadFile, which reads its bytes, then Decode, which picks a
 * decoder by content, checks what came out and mixes surround down, then FromSamples, which
 * resamples and builds the clip. A step that fails gives null and ends the chain.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>

#include "engine/audio/Resampler.h"
#include "engine/audio/SoundDecoders.h"
#include "engine/data/AssetFile.h"
#include "engine/data/AssetKinds.h"

namespace forge {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : clipName(std::move(name)), data(std::move(samples)), channelCount(channels) {
    // The division drops a trailing partial frame: 7 stereo samples make 3 frames, and the resize
    // keeps 6 samples. It needs a nonzero channel count, which FromSamples checks first.
    frameCount = data.size() / static_cast<size_t>(channelCount);
    data.resize(frameCount * static_cast<size_t>(channelCount));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate) {
    if (channels != 1 && channels != 2) return nullptr;
    if (sampleRate != kSampleRate) interleaved = Resampler::Convert(interleaved, channels, sampleRate, kSampleRate);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleaved), channels));
}

namespace {

// Surround files play as one channel: the mixer pans mono and stereo only.
std::vector<float> MixDown(const std::vector<float>& in, int channels) {
    const size_t c = static_cast<size_t>(channels);
    std::vector<float> out(in.size() / c);
    for (size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (size_t i = 0; i < c; ++i) sum += in[f * c + i];
        // The average stays within the range of the inputs: six channels at 1.0 give 1.0, not 6.0.
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

bool LooksLikeWav(std::span<const uint8_t> bytes) {
    // The size test comes first so that neither compare reads past the end. Bytes 4 to 7 hold the
    // RIFF size field and are skipped.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    const SoundDecoders& decoders = SoundDecoders::Get();
    const SoundDecoder* decoder = decoders.For(bytes);
    if (!decoder) {
        if (LooksLikeWav(bytes) && !decoders.Named("WAV"))
            error = "a WAV file, and WAV files are decoded by the platform module, which this program does not include";
        else
            error = "not a sound file this program reads (it reads " + decoders.FormatList() + ")";
        return nullptr;
    }
    std::optional<DecodedSound> sound = decoder->Decode(bytes, error);
    if (!sound) return nullptr;
    if (sound->channels < 1 || sound->Frames() == 0) {
        error = std::string("the ") + decoder->Format() + " file holds no samples";
        return nullptr;
    }
    if (sound->sampleRate < kMinSampleRate || sound->sampleRate > kMaxSampleRate) {
        error = "unsupported sample rate: " + std::to_string(sound->sampleRate) + " Hz; " +
                std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + " Hz";
        return nullptr;
    }
    int channels = sound->channels;
    if (channels > 2) {
        // This must come before FromSamples, which refuses more than two channels. It also leaves
        // a single channel to resample.
        sound->samples = MixDown(sound->samples, channels);
        channels = 1;
    }
    return FromSamples(std::move(name), std::move(sound->samples), channels, sound->sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error) {
    auto bytes = ReadAssetFile(file, kMaxFileBytes, "a sound", error);
    if (!bytes) return nullptr;
    return Decode(*bytes, file.stem().string(), error);
}

FORGE_ASSET_KIND(AudioClip, &AudioClip::LoadFile);

}  // namespace forge
