#include "engine/audio/AudioClip.h"

#include "engine/audio/Resampler.h"
#include "engine/audio/WavReader.h"
#include "engine/data/AssetKinds.h"

namespace forge {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : clipName(std::move(name)), data(std::move(samples)), channelCount(channels) {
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
std::shared_ptr<AudioClip> FromWav(const WavData& wav, std::string name) {
    std::vector<float> samples(wav.samples.size());
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(wav.samples[i]) / 32768.0f;
    return AudioClip::FromSamples(std::move(name), std::move(samples), wav.channels, wav.sampleRate);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    std::optional<WavData> wav = WavReader::Parse(bytes, error);
    if (!wav) return nullptr;
    return FromWav(*wav, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::optional<WavData> wav = WavReader::ReadFile(file, error);
    if (!wav) return nullptr;
    return FromWav(*wav, file.stem().string());
}

FORGE_ASSET_KIND(AudioClip, &AudioClip::LoadFile);

}  // namespace forge
