#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/SoundDecoder.h"

namespace forge {

// The sound formats this program reads, each registered by the module that decodes it when
// the program starts (FORGE_SOUND_DECODER). Clips pick the decoder by the file's first bytes,
// never by its name.
class SoundDecoders {
public:
    static SoundDecoders& Get();

    bool Add(std::unique_ptr<SoundDecoder> decoder);
    // The decoder that recognises `bytes`, or null.
    const SoundDecoder* For(std::span<const uint8_t> bytes) const;
    const SoundDecoder* Named(std::string_view format) const;
    // "WAV or Ogg Vorbis", for a message about a file none of them takes.
    std::string FormatList() const;

private:
    std::vector<std::unique_ptr<SoundDecoder>> decoders;
};

}  // namespace forge

// Registers a decoder when the program starts, at namespace scope in its source file:
//     FORGE_SOUND_DECODER(VorbisDecoder);
#define FORGE_SOUND_DECODER(T) \
    [[maybe_unused]] static const bool forge_sound_decoder_##T = ::forge::SoundDecoders::Get().Add(std::make_unique<T>())
