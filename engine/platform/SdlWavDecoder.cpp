/*
 * Decodes a WAV file held in memory to interleaved float samples. SDL first parses the file into
 * PCM bytes, which are cut to whole frames and then either copied, when they are already native
 * floats, or run through a converter that changes only the sample format. A failure returns
 * nullopt with the reason in `error`.
 */
#include "engine/platform/SdlWavDecoder.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <memory>

#include "engine/audio/SoundDecoders.h"

namespace forge {

bool SdlWavDecoder::Recognizes(std::span<const uint8_t> bytes) const {
    // Bytes 4 to 7 hold a size and are not compared. The length test comes first so that both
    // comparisons stay inside the span.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

std::optional<DecodedSound> SdlWavDecoder::Decode(std::span<const uint8_t> bytes, std::string& error) const {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot read the bytes: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec source{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` even when loading fails, so it is not closed here.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &raw, &length)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return std::nullopt;
    }
    // SDL allocated this buffer, so SDL_FreeWAV must release it, whichever return is taken below.
    std::unique_ptr<Uint8, void (*)(Uint8*)> pcm(raw, &SDL_FreeWAV);
    if (source.channels < 1 || source.freq <= 0) {
        error = "the WAV file has no channels or no sample rate";
        return std::nullopt;
    }
    DecodedSound sound;
    sound.channels = source.channels;
    sound.sampleRate = source.freq;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, source.channels, source.freq);
    if (built < 0) {
        error = std::string("cannot convert the WAV samples: ") + SDL_GetError();
        return std::nullopt;
    }
    const size_t frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * static_cast<size_t>(source.channels);
    // Drops an incomplete last frame: 16-bit stereo has 4-byte frames, so 10 bytes become 8.
    const size_t usable = frameBytes ? length / frameBytes * frameBytes : 0;
    if (usable == 0) {
        error = "the WAV file holds no samples";
        return std::nullopt;
    }
    // Compressed layouts expand when decoded; past this a file is no sound effect.
    if (usable > (size_t{1} << 28)) {
        error = "the WAV file decodes to more than 256 MiB of samples";
        return std::nullopt;
    }
    if (built == 0) {
        // Already float samples in this machine's byte order.
        sound.samples.resize(usable / sizeof(float));
        std::memcpy(sound.samples.data(), pcm.get(), sound.samples.size() * sizeof(float));
        return sound;
    }
    // SDL converts in place, so the buffer needs room for `len_mult` times the input, which sits
    // at its start.
    std::vector<Uint8> work(usable * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), pcm.get(), usable);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(usable);
    if (SDL_ConvertAudio(&cvt) != 0) {
        error = std::string("cannot convert the WAV samples: ") + SDL_GetError();
        return std::nullopt;
    }
    // `len_cvt` is the byte count after conversion: 8 bytes of 16-bit samples become 16, which
    // makes 4 floats.
    sound.samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
    std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * sizeof(float));
    return sound;
}

FORGE_SOUND_DECODER(SdlWavDecoder);

}  // namespace forge
