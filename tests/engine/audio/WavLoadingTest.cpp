// Reading WAV files into clips: the formats we take, and malformed files refused with a
// message instead of a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/WavReader.h"
#include "engine/data/AssetKinds.h"

using namespace forge;

namespace {

// Overwrites four existing bytes, lowest first as RIFF stores numbers: 918 is 0x396 and becomes 96
// 03 00 00.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Append(std::vector<uint8_t>& b, const std::string& id, const std::vector<uint8_t>& body) {
    b.insert(b.end(), id.begin(), id.end());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets, so an odd body gets a pad byte that its size field leaves
    // out: the 5-byte LIST body below takes 8 + 5 + 1 = 14 bytes.
    if (body.size() & 1) b.push_back(0);
}
// The size counts what follows the first 8 bytes, so this belongs after the last Append; a file of
// 926 bytes stores 918.
void FixRiffSize(std::vector<uint8_t>& b) { Put32(b, 4, static_cast<uint32_t>(b.size() - 8)); }

// Canonical layout from WavWriter: RIFF(0) WAVE(8) "fmt "(12) size(16) body(20..36) "data"(36)
// size(40) samples(44...). Offsets inside the fmt body:
constexpr size_t kTag = 20, kChannels = 22, kRate = 24, kBlockAlign = 32, kBits = 34, kDataSize = 40;

// 441 mono frames of 2 bytes after a 44-byte header, 926 bytes in all; the messages expected below
// rely on these numbers.
std::vector<uint8_t> Good() { return audiotest::WavBytes(1, 44100, 0.01); }

// The header of a good file followed by chunks of the test's own.
std::vector<uint8_t> Header() {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    return b;
}
// Byte rate and block align are derived so that they agree with the rest: stereo, 44100 Hz and 16
// bits give 176400 bytes a second and 4 bytes a frame.
std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> f(16);
    Put16(f, 0, tag);
    Put16(f, 2, channels);
    Put32(f, 4, rate);
    Put32(f, 8, rate * channels * bits / 8);
    Put16(f, 12, static_cast<uint16_t>(channels * bits / 8));
    Put16(f, 14, bits);
    return f;
}
// The tag 0xFFFE says that the real format is in the sub-format GUID at byte 24. The 40 bytes are
// the 16 plain ones, a 2-byte extension size and the 22 bytes it announces.
std::vector<uint8_t> ExtensibleFmt(uint16_t subFormat) {
    std::vector<uint8_t> f = FmtBody(0xFFFE, 2, 44100, 16);
    f.resize(40);
    Put16(f, 16, 22);      // extension size
    Put16(f, 18, 16);      // valid bits
    Put32(f, 20, 3);       // front left | front right
    const uint8_t guid[16] = {0, 0, 0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    std::memcpy(f.data() + 24, guid, 16);
    // Replaces the first two bytes of the GUID, so it must follow the copy, which would zero them
    // again; 1 means PCM, 3 float.
    Put16(f, 24, subFormat);
    return f;
}

// Also checks that the loader gives either a clip or a message, not both or neither; an empty
// result means the bytes were accepted.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
    std::string error;
    auto clip = AudioClip::LoadWav(bytes, "t", error);
    EXPECT_EQ(clip == nullptr, !error.empty());
    return clip ? "" : error;
}

TEST(WavLoading, GoodFilesInEveryLayoutAndRate) {
    struct Case {
        int channels, rate;
    };
    for (Case c : {Case{1, 44100}, Case{2, 44100}, Case{1, 22050}, Case{2, 22050}, Case{1, 48000}, Case{2, 8000}}) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch, " << c.rate << " Hz");
        std::string error;
        auto clip = AudioClip::LoadWav(audiotest::WavBytes(c.channels, c.rate, 0.5, 441), "tone", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), AudioClip::kSampleRate);
        EXPECT_EQ(clip->frames(), 22050u);  // half a second at the mixer's rate, whatever the file's
        EXPECT_DOUBLE_EQ(clip->length(), 0.5);
        // The tone keeps its pitch through the rate conversion: 441 Hz, and 661.5 Hz on the
        // right channel of stereo files.
        EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), c.channels, 0), 220, 1);
        // Half a second of 661.5 Hz has 330.75 cycles, so one crossing either way allows for where
        // the tone starts and ends.
        if (c.channels == 2) {
            EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), 2, 1), 330, 1);
        }
        // ... and its level: a 0.5 sine peaks near 0.5.
        float peak = 0;
        for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 0.5f, 0.02f);
    }
}

// No conversion may touch these samples. Dividing by 32768 maps 16384 to 0.5 and -32768 to exactly
// -1, while 32767 stays just below 1.
TEST(WavLoading, SamplesAtTheMixerRateArriveUnchanged) {
    std::vector<int16_t> pcm = {0, 16384, -16384, 32767, -32768, 1};
    std::string error;
    auto clip = AudioClip::LoadWav(WavWriter::Encode(pcm, 2, 44100), "exact", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->frames(), 3u);
    for (size_t i = 0; i < pcm.size(); ++i) EXPECT_FLOAT_EQ(clip->samples()[i], pcm[i] / 32768.0f) << i;
}

TEST(WavLoading, FilesOtherWritersMakeAreRead) {
    const std::vector<uint8_t> samples = {1, 0, 2, 0, 3, 0, 4, 0};
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        size_t frames;
    };
    const Case cases[] = {
        {"extensible PCM header",
         [&] {
             auto b = Header();
             Append(b, "fmt ", ExtensibleFmt(1));
             Append(b, "data", samples);
             FixRiffSize(b);
             return b;
         },
         2},
        {"LIST and odd-sized chunks before and after the samples",
         [&] {
             // A reader that stepped over LIST by its size of 5 alone, without the pad byte, would
             // look for the fmt chunk at byte 25 instead of 26.
             auto b = Header();
             Append(b, "LIST", {'I', 'N', 'F', 'O', 'x'});
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             Append(b, "fact", {4, 0, 0, 0});
             Append(b, "data", samples);
             Append(b, "cue ", {1, 2, 3});
             FixRiffSize(b);
             return b;
         },
         4},
        {"bytes after the RIFF chunk",
         [&] {
             // FixRiffSize is not called: the stored size still ends the RIFF chunk at byte 926,
             // so the eleven extra bytes lie outside it and must be ignored.
             auto b = Good();
             b.insert(b.end(), {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
             return b;
         },
         441},
        {"stray bytes at the end inside the RIFF chunk",
         [&] {
             // Three bytes are too few for a chunk header, but the samples are already complete
             // and the file is accepted; the next test has a header cut short before any whole
             // data chunk, which is refused.
             auto b = Good();
             b.insert(b.end(), {0, 0, 0});
             FixRiffSize(b);
             return b;
         },
         441},
        {"a fmt chunk longer than 16 bytes",
         [&] {
             auto b = Header();
             auto f = FmtBody(1, 1, 44100, 16);
             f.insert(f.end(), {0, 0});  // cbSize = 0
             Append(b, "fmt ", f);
             Append(b, "data", samples);
             FixRiffSize(b);
             return b;
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::LoadWav(c.make(), "t", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frames(), c.frames);
    }
}

TEST(WavLoading, MalformedFilesAreRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        const char* message;
    };
    // Changes to the sample size or to six channels patch block align as well, so the refusal has
    // to come from the field under test and not from a block align that no longer fits.
    const Case cases[] = {
        {"empty file", [] { return std::vector<uint8_t>{}; }, "not a WAV file: no RIFF header"},
        {"big-endian RIFX", [] { auto b = Good(); b[3] = 'X'; return b; }, "not a WAV file: no RIFF header"},
        {"not a WAVE form", [] { auto b = Good(); std::memcpy(b.data() + 8, "AVI ", 4); return b; },
         "not a WAV file: RIFF form is 'AVI ', not 'WAVE'"},
        {"truncated in the samples", [] { auto b = Good(); b.resize(b.size() / 2); return b; },
         "truncated file: the RIFF header says 926 bytes, the file has 463"},
        {"truncated in the header", [] { auto b = Good(); b.resize(30); return b; }, "truncated file"},
        {"RIFF size smaller than its form id", [] { auto b = Good(); Put32(b, 4, 2); return b; }, "bad RIFF size 2"},
        {"data chunk longer than the file",
         [] { auto b = Good(); Put32(b, kDataSize, 100000); return b; },
         "bad size of chunk 'data' at byte 36: it says 100000 bytes, only 882 remain"},
        {"fmt chunk size of 4 GiB", [] { auto b = Good(); Put32(b, 16, 0xFFFFFFFFu); return b; },
         "bad size of chunk 'fmt ' at byte 12: it says 4294967295 bytes"},
        {"fmt chunk too short",
         [] {
             auto b = Header();
             Append(b, "fmt ", {1, 0, 1, 0, 0x44, 0xAC, 0, 0});
             Append(b, "data", {0, 0});
             FixRiffSize(b);
             return b;
         },
         "bad fmt chunk: 8 bytes, at least 16 expected"},
        {"chunk header cut short",
         [] {
             // The fmt chunk ends at 12 + 8 + 16 = 36, and the five bytes left inside the RIFF
             // size are an id and one byte of its length.
             auto b = Header();
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             b.insert(b.end(), {'d', 'a', 't', 'a', 2});
             FixRiffSize(b);
             return b;
         },
         "truncated chunk header at byte 36: 5 byte(s) left, 8 needed"},
        {"float samples", [] { auto b = Good(); Put16(b, kTag, 3); return b; },
         "unsupported format: 32-bit float; only 16-bit PCM is read"},
        {"ADPCM", [] { auto b = Good(); Put16(b, kTag, 2); return b; }, "unsupported format: ADPCM"},
        {"unknown format tag", [] { auto b = Good(); Put16(b, kTag, 0x1234); return b; },
         "unsupported format: format tag 4660"},
        {"8-bit samples", [] { auto b = Good(); Put16(b, kBits, 8); Put16(b, kBlockAlign, 1); return b; },
         "unsupported sample size: 8 bits; only 16-bit PCM is read"},
        {"24-bit samples", [] { auto b = Good(); Put16(b, kBits, 24); Put16(b, kBlockAlign, 3); return b; },
         "unsupported sample size: 24 bits"},
        {"six channels", [] { auto b = Good(); Put16(b, kChannels, 6); Put16(b, kBlockAlign, 12); return b; },
         "unsupported channel count: 6; mono or stereo only"},
        {"no channels", [] { auto b = Good(); Put16(b, kChannels, 0); return b; }, "unsupported channel count: 0"},
        {"sample rate 0", [] { auto b = Good(); Put32(b, kRate, 0); return b; },
         "unsupported sample rate: 0 Hz; 8000 to 192000 Hz"},
        {"sample rate 1 MHz", [] { auto b = Good(); Put32(b, kRate, 1000000); return b; },
         "unsupported sample rate: 1000000 Hz"},
        {"wrong block align", [] { auto b = Good(); Put16(b, kBlockAlign, 4); return b; },
         "bad fmt chunk: block align 4, 2 expected for 1 channel(s) of 16 bits"},
        {"extensible header with float samples",
         [] {
             // The tag alone cannot decide here: it is 0xFFFE just as in the accepted file above,
             // and only the sub-format tells float from PCM.
             auto b = Header();
             Append(b, "fmt ", ExtensibleFmt(3));
             Append(b, "data", {0, 0, 0, 0});
             FixRiffSize(b);
             return b;
         },
         "unsupported format: extensible header with a sub-format other than PCM"},
        {"no fmt chunk",
         [] { auto b = Header(); Append(b, "LIST", {1, 2}); FixRiffSize(b); return b; }, "no fmt chunk"},
        {"data before fmt",
         [] {
             auto b = Header();
             Append(b, "data", {0, 0});
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             FixRiffSize(b);
             return b;
         },
         "data chunk before the fmt chunk"},
        {"no data chunk",
         [] { auto b = Header(); Append(b, "fmt ", FmtBody(1, 1, 44100, 16)); FixRiffSize(b); return b; },
         "no data chunk"},
        {"two fmt chunks",
         [] {
             auto b = Header();
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             FixRiffSize(b);
             return b;
         },
         "two fmt chunks"},
        {"two data chunks",
         [] {
             auto b = Header();
             Append(b, "fmt ", FmtBody(1, 1, 44100, 16));
             Append(b, "data", {0, 0});
             Append(b, "data", {0, 0});
             FixRiffSize(b);
             return b;
         },
         "two data chunks"},
        {"empty data chunk",
         [] { auto b = Header(); Append(b, "fmt ", FmtBody(1, 1, 44100, 16)); Append(b, "data", {}); FixRiffSize(b); return b; },
         "the data chunk holds no samples"},
        {"half a sample frame",
         [] {
             // Two channels of 16 bits make 4-byte frames, so 6 bytes are one and a half.
             auto b = Header();
             Append(b, "fmt ", FmtBody(1, 2, 44100, 16));
             Append(b, "data", {0, 0, 0, 0, 0, 0});
             FixRiffSize(b);
             return b;
         },
         "bad data chunk: 6 bytes is not a whole number of 4-byte sample frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = ErrorOf(c.make());
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(WavLoading, EveryTruncationAndCorruptionIsRefusedOrReadSafely) {
    // Run under the sanitizer preset this shows that no byte pattern reads outside the buffer.
    std::vector<uint8_t> good = audiotest::WavBytes(2, 22050, 0.01);
    // The stored RIFF size still gives the full length, so each cut has to be refused, even one
    // that falls between two whole frames.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ErrorOf(cut).empty()) << "cut at " << n;
    }
    // A fixed seed makes a failing round repeat. It must not be zero, which xorshift would keep at
    // zero; state is captured by reference so that each call moves it on.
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
        // Bytes 0 to 47 are the 44 header bytes and the first stereo frame. A write may repeat the
        // old value, so a round can leave the file intact and loading may succeed.
        for (int i = 0; i < flips; ++i) bad[next() % 48] = static_cast<uint8_t>(next());  // the headers
        std::string error;
        auto clip = AudioClip::LoadWav(bad, "fuzz", error);
        if (clip) {
            // Bounds what a corrupt header can make the loader produce. The samples take about 880
            // bytes; read as mono at 8000 Hz, the lowest rate accepted, they grow to about 440 *
            // 44100 / 8000, some 2400 values, far below this limit of 88200.
            EXPECT_LE(clip->samples().size(), 2u * AudioClip::kSampleRate);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(WavLoading, FilesFromDisk) {
    std::filesystem::path dir = std::filesystem::path(FORGE_TEST_BINARY_DIR) / "audio-tmp";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_FALSE(AudioClip::LoadFile(dir / "missing.wav", error));
    EXPECT_NE(error.find("cannot read the file"), std::string::npos) << error;

    std::vector<uint8_t> bytes = audiotest::WavBytes(1, 22050, 0.2);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(dir / "tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    error.clear();
    auto clip = AudioClip::LoadFile(dir / "tone.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_NEAR(clip->length(), 0.2, 1e-9);

    // Data names clips as assets of kind "clip"; the loader is the one above.
    const AssetKinds::Kind* kind = AssetKinds::Get().Find("clip");
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->load(dir / "tone.wav", error));
    // Leaves 100 of 44 + 4410 * 2 = 8864 bytes while the header still gives the full length. The
    // same path has just loaded well, so the refusal also shows that the file is read afresh.
    std::filesystem::resize_file(dir / "tone.wav", 100);
    error.clear();
    EXPECT_FALSE(kind->load(dir / "tone.wav", error));
    EXPECT_NE(error.find("truncated file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Lengths scale with the ratio and round half away from zero: 1000 samples become 2000, 919 (from
// 918.75), 5513 (from 5512.5) and 500. The ends are checked too, where a filter that took missing
// neighbours for silence would dip below 0.5.
TEST(Resampler, KeepsConstantsAndLengths) {
    std::vector<float> in(1000, 0.5f);
    for (auto [from, to] : {std::pair{22050, 44100}, {48000, 44100}, {8000, 44100}, {44100, 22050}}) {
        SCOPED_TRACE(::testing::Message() << from << " -> " << to);
        std::vector<float> out = Resampler::Convert(in, 1, from, to);
        EXPECT_EQ(out.size(), static_cast<size_t>(std::llround(1000.0 * to / from)));
        for (float v : out) ASSERT_NEAR(v, 0.5f, 0.02f);
    }
}

TEST(Resampler, DownsamplingRemovesWhatTheNewRateCannotHold) {
    // A 15 kHz tone has no place at 22.05 kHz (Nyquist 11.025 kHz): it must not fold back into
    // an audible 7 kHz tone.
    std::vector<float> in(44100);
    // The phase is computed in double and narrowed only after the sine; in float, the large angles
    // late in the second would lose accuracy and add noise.
    for (size_t n = 0; n < in.size(); ++n) in[n] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 15000 * n / 44100.0));
    std::vector<float> out = Resampler::Convert(in, 1, 44100, 22050);
    float peak = 0;
    // Skips 200 samples at either end, where the abrupt start and stop of the tone is not a pure
    // 15 kHz. Adding 200 to n keeps the unsigned comparison from wrapping on a short result. The
    // limit is a fiftieth of the input's peak, about 34 dB down.
    for (size_t n = 200; n + 200 < out.size(); ++n) peak = std::max(peak, std::abs(out[n]));
    EXPECT_LT(peak, 0.01f);
}

}  // namespace
