#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forge {

// 16-bit PCM samples read from a WAV file, interleaved when there are two channels.
struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads RIFF/WAVE files holding 16-bit PCM, mono or stereo (plain PCM or the extensible header
// with a PCM sub-format). Every chunk size is checked against the bytes that are really there
// before anything is read, so a truncated or hostile file gives a message, never a read past
// the end. Unknown chunks (LIST, cue, fact ...) are skipped.
class WavReader {
public:
    // Larger files are refused before they are read: a sound effect is a few hundred KB.
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // The samples, or nothing with `error` saying what is wrong (no file name in it: the caller
    // knows which file it read).
    static std::optional<WavData> Parse(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<WavData> ReadFile(const std::filesystem::path& file, std::string& error);
};

}  // namespace forge
