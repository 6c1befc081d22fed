#pragma once
#include "engine/audio/SoundDecoder.h"

namespace forge {

// Ogg Vorbis files, decoded whole with stb_vorbis (Debian's libstb). Music-length files are
// refused: clips live in memory as floats.
class VorbisDecoder : public SoundDecoder {
public:
    // Ten minutes of stereo at 48 kHz.
    static constexpr size_t kMaxSamples = 10u * 60u * 48000u * 2u;

    const char* Format() const override { return "Ogg Vorbis"; }
    bool Recognizes(std::span<const uint8_t> bytes) const override;
    std::optional<DecodedSound> Decode(std::span<const uint8_t> bytes, std::string& error) const override;
};

}  // namespace forge
