// WAV files into clips through the platform's decoder: the sample layouts sound tools write,
// and broken files refused with a message instead of a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestKit.h"
#include "engine/audio/SoundDecoders.h"
#include "engine/data/Content.h"

using namespace forge;

namespace {

// Overwrites four bytes in place, lowest first; the buffer must already reach at + 4. 44100 is
// 0xAC44 and becomes 44 AC 00 00.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Adds one RIFF chunk: a four-letter id, the size, then the body. An odd body gets a padding byte
// that the size leaves out: three 8-bit samples give size 3 but take up 4 bytes.
void Append(std::vector<uint8_t>& b, const std::string& id, const std::vector<uint8_t>& body) {
    b.insert(b.end(), id.begin(), id.end());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// ExtensibleS16 has the same sample bytes as S16; only its format header is longer.
enum class Layout { U8, S16, S24, S32, F32, ExtensibleS16 };

// One sample in a layout's bytes, little-endian.
void Encode(Layout layout, double v, std::vector<uint8_t>& out) {
    // Scales to the integer range and clamps, because +1.0 has no exact value there: in 16 bits
    // 1.0 becomes 32767 and -1.0 becomes -32768.
    auto integer = [&](int bytes, double scale) {
        auto s = static_cast<int64_t>(std::llround(std::clamp(v * scale, -scale, scale - 1)));
        // Shifted as unsigned, so negative values give their two's complement bytes: -0.5 in 16
        // bits is 0xC000, written 00 C0.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(s) >> (8 * i)));
    };
    switch (layout) {
        // 8-bit WAV samples are unsigned with silence at 128: -0.5 becomes 64, and 1.0 would be
        // 256 and is clamped to 255.
        case Layout::U8: out.push_back(static_cast<uint8_t>(std::clamp(std::lround(v * 128 + 128), 0L, 255L))); break;
        case Layout::S16:
        case Layout::ExtensibleS16: integer(2, 32768.0); break;
        case Layout::S24: integer(3, 8388608.0); break;
        case Layout::S32: integer(4, 2147483648.0); break;
        case Layout::F32: {
            float f = static_cast<float>(v);
            uint8_t b[4];
            // Copies the float as it lies in memory, which is little-endian on a little-endian
            // machine.
            std::memcpy(b, &f, 4);
            out.insert(out.end(), b, b + 4);
            break;
        }
    }
}

int Bits(Layout l) {
    switch (l) {
        case Layout::U8: return 8;
        case Layout::S16:
        case Layout::ExtensibleS16: return 16;
        case Layout::S24: return 24;
        case Layout::S32:
        case Layout::F32: return 32;
    }
    return 0;
}

// A whole WAV file of `samples` (interleaved) in `layout`.
std::vector<uint8_t> Wav(Layout layout, int channels, int rate, const std::vector<double>& samples) {
    const int bits = Bits(layout);
    const bool isFloat = layout == Layout::F32;
    std::vector<uint8_t> fmt(16);
    // The format tag: 1 for integer PCM, 3 for float, 0xFFFE when the real format is told in the
    // extension.
    Put16(fmt, 0, layout == Layout::ExtensibleS16 ? 0xFFFE : isFloat ? 3 : 1);
    Put16(fmt, 2, static_cast<uint16_t>(channels));
    Put32(fmt, 4, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32(fmt, 8, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(fmt, 12, static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, 14, static_cast<uint16_t>(bits));
    if (layout == Layout::ExtensibleS16) {
        // 16 basic bytes, 2 for the extension size and 22 of extension.
        fmt.resize(40);
        Put16(fmt, 16, 22);                          // extension size
        Put16(fmt, 18, 16);                          // valid bits
        Put32(fmt, 20, channels == 2 ? 3u : 4u);     // front left | right, or centre
        const uint8_t guid[16] = {1, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        std::memcpy(fmt.data() + 24, guid, 16);      // PCM
    }
    std::vector<uint8_t> data;
    for (double v : samples) Encode(layout, v, data);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    Append(b, "fmt ", fmt);
    // The number of frames, written in the lowest byte only, so float files made here must stay
    // under 256 frames.
    if (isFloat) Append(b, "fact", {static_cast<uint8_t>(samples.size() / channels), 0, 0, 0});
    Append(b, "data", data);
    // Filled in last, when the length is known. It leaves out the first 8 bytes, the RIFF id and
    // this field: a 52-byte file says 44.
    Put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}

// Returns the refusal message, or an empty string if the bytes decode. It also checks that exactly
// one of clip and message comes back.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    std::string error;
    auto clip = AudioClip::Decode(bytes, "t", error);
    EXPECT_EQ(clip == nullptr, !error.empty());
    return clip ? "" : error;
}

TEST(WavDecoding, EverySampleLayoutArrivesAsTheSameValues) {
    // Each value is a whole number of steps even in 8 bits (0.125 * 128 = 16), so encoding loses
    // nothing. As mono the same list is six frames.
    const std::vector<double> values = {0.0, 0.5, -0.5, 0.25, -0.75, 0.125};  // three stereo frames
    struct Case {
        const char* name;
        Layout layout;
        float tolerance;  // one step of the layout
    };
    const Case cases[] = {
        {"8-bit unsigned", Layout::U8, 1.0f / 128},
        {"16-bit", Layout::S16, 1.0f / 32768},
        {"16-bit, extensible header", Layout::ExtensibleS16, 1.0f / 32768},
        {"24-bit", Layout::S24, 1e-6f},
        {"32-bit", Layout::S32, 1e-6f},
        {"32-bit float", Layout::F32, 0},
    };
    for (const Case& c : cases) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << channels << " channel(s)");
            std::string error;
            // Written at the mixer's own rate, so resampling cannot alter the values.
            auto clip = AudioClip::Decode(Wav(c.layout, channels, AudioClip::kSampleRate, values), "t", error);
            ASSERT_TRUE(clip) << error;
            EXPECT_EQ(clip->channels(), channels);
            ASSERT_EQ(clip->samples().size(), values.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR(clip->samples()[i], values[i], c.tolerance + 1e-7f) << "sample " << i;
        }
    }
}

TEST(WavDecoding, OtherRatesAreResampledKeepingPitchLengthAndLevel) {
    for (int rate : {8000, 22050, 48000}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << channels << " ch, " << rate << " Hz");
            std::string error;
            auto clip = AudioClip::Decode(audiotest::WavBytes(channels, rate, 0.5, 441), "tone", error);
            ASSERT_TRUE(clip) << error;
            EXPECT_EQ(clip->frames(), 22050u);  // half a second at the mixer's rate
            // 441 Hz, and 661.5 Hz on the right channel of stereo files.
            EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), channels, 0), 220, 1);
            // Half a second of 661.5 Hz has 330.75 periods. A different pitch on each side also
            // shows up swapped or mixed channels.
            if (channels == 2) {
                EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), 2, 1), 330, 1);
            }
            float peak = 0;
            for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
            EXPECT_NEAR(peak, 0.5f, 0.02f);
        }
    }
}

TEST(WavDecoding, SurroundFilesPlayAsOneChannel) {
    // Four channels holding 0.2, 0.4, 0.6, 0.8: their mean.
    std::string error;
    // Four different levels, so neither picking one channel nor adding them up (2.0) could pass
    // for the mean of 0.5.
    auto clip = AudioClip::Decode(Wav(Layout::F32, 4, AudioClip::kSampleRate, {0.2, 0.4, 0.6, 0.8, 0.2, 0.4, 0.6, 0.8}),
                                  "quad", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->frames(), 2u);
    EXPECT_NEAR(clip->samples()[0], 0.5f, 1e-6f);
}

TEST(WavDecoding, BrokenFilesAreRefusedWithAMessage) {
    // 52 bytes: the RIFF header at 0, the format chunk at 12 with its body from 20, the data chunk
    // at 36 and samples from 44. The cases below rely on these offsets: tag at 20, channels at 22,
    // rate at 24, bytes per second at 28.
    const std::vector<uint8_t> good = Wav(Layout::S16, 1, 44100, {0.1, 0.2, 0.3, 0.4});
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    };
    // Each case damages its own copy of the good file in one way. Cutting at 30 ends inside the
    // format body; cutting at 36 ends right after it, with the RIFF size corrected to 28 so that
    // only the data chunk is missing.
    const Case cases[] = {
        {"empty file", [] { return std::vector<uint8_t>{}; }, "not a sound file this program reads (it reads"},
        {"not a RIFF file", [&] { auto b = good; b[0] = 'X'; return b; }, "not a sound file this program reads"},
        {"cut inside the header", [&] { auto b = good; b.resize(30); return b; }, "not a readable WAV file"},
        {"no data chunk", [&] { auto b = good; b.resize(36); Put32(b, 4, 28); return b; }, "not a readable WAV file"},
        {"no channels", [&] { auto b = good; Put16(b, 22, 0); return b; }, "not a readable WAV file"},
        {"unknown format tag", [&] { auto b = good; Put16(b, 20, 0x1234); return b; }, "not a readable WAV file"},
        {"sample rate of 1 Hz", [&] { auto b = good; Put32(b, 24, 1); Put32(b, 28, 2); return b; },
         "unsupported sample rate: 1 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = ErrorOf(c.make());
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(WavDecoding, EveryTruncationAndCorruptionIsRefusedOrReadSafely) {
    // Run under the sanitizer preset this shows that no byte pattern reads outside the buffer.
    std::vector<uint8_t> good = audiotest::WavBytes(2, 22050, 0.01);
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        auto clip = AudioClip::Decode(cut, "cut", error);
        // A cut file may still decode to fewer samples; what must hold is that there is either a
        // clip or a message.
        EXPECT_EQ(clip == nullptr, !error.empty()) << "cut at " << n;
        if (clip) {
            // 0.01 s at the mixer's rate is 441 frames of two channels, so a cut file may not
            // yield more than the whole one.
            EXPECT_LE(clip->samples().size(), 2u * 441u) << "cut at " << n;
        }
    }
    // A xorshift generator with a fixed seed, so each run tries the same damage. The seed must not
    // be zero, or every number after it would be zero too.
    uint32_t state = 12345;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        int flips = 1 + static_cast<int>(next() % 4);
        // The value is drawn before the position, as C++17 evaluates the right side of an
        // assignment first.
        for (int i = 0; i < flips; ++i) bad[next() % 48] = static_cast<uint8_t>(next());  // the headers
        std::string error;
        auto clip = AudioClip::Decode(bad, "fuzz", error);
        // Some changes still leave a valid file, so the outcome is left open.
        EXPECT_EQ(clip == nullptr, !error.empty());
    }
}

TEST(WavDecoding, ClipAssetsAreFilesOfTheContentFolder) {
    std::filesystem::path dir = std::filesystem::path(FORGE_TEST_BINARY_DIR) / "wav-decoding-tmp";
    // Clears what a stopped run left behind; an old huge.wav would make copy_file below throw.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sounds");
    std::vector<uint8_t> bytes = audiotest::WavBytes(1, 22050, 0.2);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "sounds" / "tone.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Content content(dir);
    std::string problem;
    auto clip = content.LoadAsset<AudioClip>("sounds/tone.wav", problem);
    ASSERT_TRUE(clip) << problem;
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_NEAR(clip->length(), 0.2, 1e-9);
    // Compares pointers: the second request must return the same clip, not an equal one.
    EXPECT_EQ(content.LoadAsset<AudioClip>("sounds/tone.wav", problem), clip);  // loaded once

    EXPECT_FALSE(content.LoadAsset<AudioClip>("sounds/missing.wav", problem));
    EXPECT_NE(problem.find("missing.wav"), std::string::npos) << problem;
    // A file too large for a sound effect is refused before it is read.
    std::filesystem::copy_file(dir / "sounds" / "tone.wav", dir / "sounds" / "huge.wav");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(dir / "sounds" / "huge.wav", AudioClip::kMaxFileBytes + 1);
    EXPECT_FALSE(content.LoadAsset<AudioClip>("sounds/huge.wav", problem));
    EXPECT_NE(problem.find("a sound may have at most"), std::string::npos) << problem;
    std::filesystem::remove_all(dir);
}

}  // namespace
