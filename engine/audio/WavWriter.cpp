/*
 * Builds 16-bit PCM WAV files in memory and saves them. Encode lays down a 44-byte header, with
 * one fmt and one data chunk, and then the samples, with numbers little-endian through Put16 and
 * Put32. WriteFile saves that result, and ToPcm16 turns float samples into the form both take.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace forge {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutId(std::vector<uint8_t>& out, const char* id) {
    // Byte by byte: a range insert into the empty vector trips a false stringop warning in GCC 12.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}
}  // namespace

std::vector<uint8_t> WavWriter::Encode(std::span<const int16_t> samples, int channels, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutId(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for the WAVE id, 24 for the fmt chunk and
    // 8 for the data header make 36.
    Put32(out, 36 + dataBytes);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutId(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

bool WavWriter::WriteFile(const std::filesystem::path& file, std::span<const int16_t> samples, int channels,
                          int sampleRate, std::string& error) {
    std::vector<uint8_t> bytes = Encode(samples, channels, sampleRate);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::vector<int16_t> WavWriter::ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN would pass through clamp, so it is caught first and becomes silence, as do
        // infinities. Scaling by 32767 keeps both ends within int16_t: 1.0 gives 32767, -1.0 gives
        // -32767.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return out;
}

}  // namespace forge
