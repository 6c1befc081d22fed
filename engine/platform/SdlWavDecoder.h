#pragma once
#include "engine/audio/SoundDecoder.h"

namespace forge {

// WAV files through SDL's loader, which reads the layouts sound tools write (8-bit unsigned,
// 16/24/32-bit integer, 32-bit float, A-law, mu-law and ADPCM, plain or extensible headers),
// and SDL's converter to float samples at the file's own rate and channels.
class SdlWavDecoder : public SoundDecoder {
public:
    const char* Format() const override { return "WAV"; }
    bool Recognizes(std::span<const uint8_t> bytes) const override;
    std::optional<DecodedSound> Decode(std::span<const uint8_t> bytes, std::string& error) const override;
};

}  // namespace forge
