#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace forge {

// Writes 16-bit PCM WAV files: the canonical 44-byte header and the samples, interleaved.
// The sound generator writes the game's clips with it and tests make fixture files.
class WavWriter {
public:
    static std::vector<uint8_t> Encode(std::span<const int16_t> samples, int channels, int sampleRate);
    // False with `error` set when the file cannot be written.
    static bool WriteFile(const std::filesystem::path& file, std::span<const int16_t> samples, int channels,
                          int sampleRate, std::string& error);
    // Float samples in [-1, 1] to 16-bit, rounded to nearest and clamped.
    static std::vector<int16_t> ToPcm16(std::span<const float> samples);
};

}  // namespace forge
