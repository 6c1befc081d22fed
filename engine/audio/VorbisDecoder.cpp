/*
 * Turns a whole Ogg Vorbis file in memory into interleaved float samples. Decode first walks the
 * pages and compares their checksums, and only then opens the stream with stb_vorbis, which reads
 * straight from the caller's bytes. Samples are pulled in pieces until none come, with a cap
 * checked before each piece is added. A failure returns nothing and leaves a message in `error`.
 * The decoder registers itself when the program starts.
 */
#include "engine/audio/VorbisDecoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/SoundDecoders.h"

namespace forge {

namespace {

// The Ogg checksum: CRC-32 with polynomial 0x04c11db7, not reflected, starting at zero.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    // Entry i is byte i carried through eight polynomial steps, so the loop below can take a whole
    // byte at a time. Entry 1 is 0x04c11db7: seven shifts bring its bit to the top and the eighth
    // folds the polynomial in. Built once, on first use.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Every page of the file is whole and carries its own checksum. stb_vorbis trusts what it is
// given and can crash on a damaged header, so a file with a changed or missing byte is turned
// away here, with the place of the damage.
bool PagesIntact(std::span<const uint8_t> bytes, std::string& error) {
    size_t at = 0;
    std::vector<uint8_t> page;
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        // Comparing no more than the bytes left keeps the read inside the file. A tail of "Og"
        // passes here and is reported as cut short below.
        if (std::memcmp(bytes.data() + at, "OggS", std::min<size_t>(left, 4)) != 0) {
            error = "damaged Ogg stream: no page starts at byte " + std::to_string(at);
            return false;
        }
        if (left < 27) {
            error = "the Ogg stream is cut short in the page at byte " + std::to_string(at);
            return false;
        }
        // Byte 26 counts the segments, and the table after the 27-byte header holds their lengths.
        // Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
        const size_t segments = bytes[at + 26];
        if (left < 27 + segments) {
            error = "the Ogg stream is cut short in the page at byte " + std::to_string(at);
            return false;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const size_t size = 27 + segments + body;
        if (left < size) {
            error = "the Ogg stream is cut short in the page at byte " + std::to_string(at);
            return false;
        }
        page.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        const uint32_t stored = static_cast<uint32_t>(page[22]) | static_cast<uint32_t>(page[23]) << 8 |
                                static_cast<uint32_t>(page[24]) << 16 | static_cast<uint32_t>(page[25]) << 24;
        // The checksum is defined with its own four bytes set to zero. The input is const, so this
        // is done on a copy of the page.
        std::memset(page.data() + 22, 0, 4);
        if (OggCrc(page.data(), page.size()) != stored) {
            error = "damaged Ogg stream: the page at byte " + std::to_string(at) + " fails its checksum";
            return false;
        }
        // The size is at least 27, so the walk moves forward on each turn.
        at += size;
    }
    return true;
}

}  // namespace

bool VorbisDecoder::Recognizes(std::span<const uint8_t> bytes) const {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::optional<DecodedSound> VorbisDecoder::Decode(std::span<const uint8_t> bytes, std::string& error) const {
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    if (!PagesIntact(bytes, error)) return std::nullopt;
    int code = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr), &stb_vorbis_close);
    if (!vorbis) {
        error = "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.sample_rate == 0) {
        error = "the Ogg Vorbis stream has no channels or no sample rate";
        return std::nullopt;
    }
    DecodedSound sound;
    sound.channels = info.channels;
    sound.sampleRate = static_cast<int>(info.sample_rate);
    // Decoded in pieces rather than by the length the stream claims, which a damaged file may
    // overstate.
    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * static_cast<size_t>(info.channels));
    for (;;) {
        // The last argument counts floats in the buffer, but the result counts frames: a stereo
        // chunk of 8192 floats returns at most 4096.
        int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, chunk.data(),
                                                              static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        size_t n = static_cast<size_t>(frames) * static_cast<size_t>(info.channels);
        // Tested before the insert, so the samples stay within the cap. It counts floats over all
        // channels, so a mono clip may last twice as long as a stereo one at the same rate.
        if (sound.samples.size() + n > kMaxSamples) {
            error = "longer than a sound effect can be (more than " + std::to_string(kMaxSamples) + " samples)";
            return std::nullopt;
        }
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (sound.samples.empty()) {
        error = "the Ogg Vorbis stream holds no samples";
        return std::nullopt;
    }
    return sound;
}

FORGE_SOUND_DECODER(VorbisDecoder);

}  // namespace forge
