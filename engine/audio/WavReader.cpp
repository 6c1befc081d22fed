/*
 * Reads a WAV file into 16-bit samples and turns down what it does not support with a message in
 * `error`. ReadFile checks the size, loads the whole file and hands it to Parse, which walks the
 * chunks after the 12-byte RIFF header. The fmt chunk has to come before the data chunk and
 * neither may appear twice; other chunks are stepped over. Samples are copied only after the walk,
 * once both chunks are known to be there and the data size fits the frame size.
 */
#include "engine/audio/WavReader.h"

#include <fstream>
#include <system_error>

namespace forge {

namespace {

// WAV numbers are little-endian. Putting them together byte by byte gives the same value on any
// host and needs no alignment: bytes 44 AC read as 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Chunk ids as text for messages; bytes that are not printable show as '?'.
std::string IdText(const uint8_t* p) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7f) s[i] = static_cast<char>(p[i]);
    return s;
}

// Compares the raw bytes instead of IdText's result, where a '?' can stand for different bytes.
// `id` must have four characters, so "fmt " keeps its space.
bool IdIs(const uint8_t* p, const char* id) {
    return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

std::string FormatName(uint16_t tag) {
    switch (tag) {
        case 0x0002: return "ADPCM";
        case 0x0003: return "32-bit float";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0055: return "MP3";
        default: return "format tag " + std::to_string(tag);
    }
}

// Bytes 4 to 15 of every sub-format GUID of the extensible header; the first four bytes hold
// the format tag (1 for PCM).
constexpr uint8_t kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    int channels = 0;
    int sampleRate = 0;
};

// Fills `out` only when the whole chunk passes. Parse has already made sure that `size` bytes are
// present, so the two size tests here are enough to keep the reads in range.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& out, std::string& error) {
    if (size < 16) {
        error = "bad fmt chunk: " + std::to_string(size) + " bytes, at least 16 expected";
        return false;
    }
    uint16_t tag = U16(p);
    uint16_t channels = U16(p + 2);
    uint32_t rate = U32(p + 4);
    uint16_t blockAlign = U16(p + 12);
    uint16_t bits = U16(p + 14);
    // 0xFFFE marks the extensible header, where the real format tag opens the 16-byte GUID at
    // offset 24; that is why 24 + 16 = 40 bytes are needed.
    if (tag == 0xFFFE) {
        if (size < 40) {
            error = "bad fmt chunk: extensible header of " + std::to_string(size) + " bytes, 40 expected";
            return false;
        }
        const uint8_t* guid = p + 24;
        bool pcm = U16(guid) == 1 && guid[2] == 0 && guid[3] == 0;
        for (int i = 0; i < 12 && pcm; ++i) pcm = guid[4 + i] == kGuidTail[i];
        if (!pcm) {
            error = "unsupported format: extensible header with a sub-format other than PCM; only 16-bit PCM is read";
            return false;
        }
    } else if (tag != 1) {
        error = "unsupported format: " + FormatName(tag) + "; only 16-bit PCM is read";
        return false;
    }
    if (bits != 16) {
        error = "unsupported sample size: " + std::to_string(bits) + " bits; only 16-bit PCM is read";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "unsupported channel count: " + std::to_string(channels) + "; mono or stereo only";
        return false;
    }
    if (rate < static_cast<uint32_t>(WavReader::kMinSampleRate) || rate > static_cast<uint32_t>(WavReader::kMaxSampleRate)) {
        error = "unsupported sample rate: " + std::to_string(rate) + " Hz; " + std::to_string(WavReader::kMinSampleRate) +
                " to " + std::to_string(WavReader::kMaxSampleRate) + " Hz";
        return false;
    }
    // A frame takes two bytes per channel, 2 for mono and 4 for stereo. Another value would mean
    // samples laid out differently from the way Parse reads them.
    if (blockAlign != channels * 2) {
        error = "bad fmt chunk: block align " + std::to_string(blockAlign) + ", " + std::to_string(channels * 2) +
                " expected for " + std::to_string(channels) + " channel(s) of 16 bits";
        return false;
    }
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace

std::optional<WavData> WavReader::Parse(std::span<const uint8_t> bytes, std::string& error) {
    const size_t fileSize = bytes.size();
    const uint8_t* base = bytes.data();
    // The length test comes first because it covers both id reads and the RIFF size, which all lie
    // in the first 12 bytes.
    if (fileSize < 12 || !IdIs(base, "RIFF")) {
        error = "not a WAV file: no RIFF header";
        return std::nullopt;
    }
    if (!IdIs(base + 8, "WAVE")) {
        error = "not a WAV file: RIFF form is '" + IdText(base + 8) + "', not 'WAVE'";
        return std::nullopt;
    }
    // The RIFF size counts everything after its own 8 bytes. Bytes past it are ignored; a size
    // reaching past the file means the file was cut short.
    uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(base + 4));
    // The sum is kept in 64 bits: a stated size of 0xFFFFFFFF would wrap to 7 in 32 bits and get
    // past this test.
    if (riffEnd > fileSize) {
        error = "truncated file: the RIFF header says " + std::to_string(riffEnd) + " bytes, the file has " +
                std::to_string(fileSize);
        return std::nullopt;
    }
    if (riffEnd < 12) {
        error = "bad RIFF size " + std::to_string(riffEnd - 8) + ": smaller than the WAVE form id";
        return std::nullopt;
    }

    std::optional<Format> format;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    uint64_t at = 12;
    // An odd last chunk without its pad byte leaves `at` one past riffEnd. This test then ends the
    // walk before `riffEnd - at` can wrap. A 5-byte chunk at 36 puts the next one at 36 + 8 + 5 +
    // 1 = 50.
    while (at < riffEnd) {
        if (riffEnd - at < 8) {
            // A few stray bytes after complete fmt and data chunks are left by some editors.
            if (format && data) break;
            error = "truncated chunk header at byte " + std::to_string(at) + ": " + std::to_string(riffEnd - at) +
                    " byte(s) left, 8 needed";
            return std::nullopt;
        }
        const uint8_t* header = base + at;
        std::string id = IdText(header);
        uint32_t size = U32(header + 4);
        uint64_t bodyAt = at + 8;
        // At least 8 bytes are left here, so bodyAt is at most riffEnd and the subtraction cannot
        // wrap. With a header at 36 and riffEnd at 1044, the body starts at 44 and may hold up to
        // 1000 bytes.
        if (size > riffEnd - bodyAt) {
            error = "bad size of chunk '" + id + "' at byte " + std::to_string(at) + ": it says " + std::to_string(size) +
                    " bytes, only " + std::to_string(riffEnd - bodyAt) + " remain";
            return std::nullopt;
        }
        const uint8_t* body = base + bodyAt;
        if (IdIs(header, "fmt ")) {
            if (format) {
                error = "two fmt chunks";
                return std::nullopt;
            }
            Format f;
            if (!ReadFormat(body, size, f, error)) return std::nullopt;
            format = f;
        } else if (IdIs(header, "data")) {
            if (!format) {
                error = "data chunk before the fmt chunk";
                return std::nullopt;
            }
            if (data) {
                error = "two data chunks";
                return std::nullopt;
            }
            // Only the position is kept, pointing into the caller's bytes. An empty chunk sets the
            // pointer too, so a second data chunk is still refused and the emptiness is reported
            // after the walk.
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even size; a missing pad byte after the last chunk is harmless.
        at = bodyAt + size + (size & 1u);
    }
    if (!format) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!data) {
        error = "no data chunk";
        return std::nullopt;
    }
    const uint32_t frameBytes = static_cast<uint32_t>(format->channels) * 2;
    if (dataSize == 0) {
        error = "the data chunk holds no samples";
        return std::nullopt;
    }
    // In stereo, 1002 bytes fail: 250 frames of 4 bytes leave 2 over. Passing also means the size
    // is even, so halving it below loses nothing.
    if (dataSize % frameBytes != 0) {
        error = "bad data chunk: " + std::to_string(dataSize) + " bytes is not a whole number of " +
                std::to_string(frameBytes) + "-byte sample frames";
        return std::nullopt;
    }
    WavData out;
    out.channels = format->channels;
    out.sampleRate = format->sampleRate;
    out.samples.resize(dataSize / 2);
    // The cast brings back the sign: 0xFFFE becomes -2.
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(U16(data + 2 * i));
    return out;
}

std::optional<WavData> WavReader::ReadFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file: " + ec.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = "file too large: " + std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that has shrunk since its size was taken fails here, because a short read puts the
    // stream in a failed state. An empty file gets through and is turned down by Parse for having
    // no header.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return Parse(bytes, error);
}

}  // namespace forge
