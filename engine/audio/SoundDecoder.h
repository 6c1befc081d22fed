#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forge {

// A sound file's samples as floats in [-1, 1], interleaved, at the file's own rate.
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Turns the bytes of one sound file format into samples. The audio module decodes Ogg Vorbis
// itself; WAV files are decoded by the platform (its library reads every WAV layout), so a
// program links the platform module to read them, headless or not.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    // The format's name for messages ("WAV", "Ogg Vorbis").
    virtual const char* Format() const = 0;
    // Whether the file starts the way this format's files do.
    virtual bool Recognizes(std::span<const uint8_t> bytes) const = 0;
    // The samples, or nothing with `error` saying what is wrong with the file (no file name in
    // it: the caller knows which file it read).
    virtual std::optional<DecodedSound> Decode(std::span<const uint8_t> bytes, std::string& error) const = 0;
};

}  // namespace forge
