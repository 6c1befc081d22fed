// Sound files decoded by the audio module on its own: Ogg Vorbis, and clear refusals of what it
// cannot read without the platform's decoders.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/SoundDecoders.h"

using namespace forge;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(FORGE_TEST_SOURCE_DIR) / "engine" / "audio" / "fixtures";

std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// tone.ogg: a quarter second of stereo at 44.1 kHz, a 0.5 sine of 441 Hz on the left and
// 661.5 Hz on the right, encoded at quality 2.
TEST(SoundDecoding, AnOggVorbisFileDecodesToItsTones) {
    std::string error;
    auto clip = AudioClip::LoadFile(kFixtures / "tone.ogg", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.25, 0.01);
    EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), 2, 0), 110, 2);
    EXPECT_NEAR(audiotest::UpCrossings(clip->samples(), 2, 1), 165, 2);
    float peak = 0;
    for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST(SoundDecoding, DamagedOggFilesAreRefusedOrReadSafely) {
    const std::vector<uint8_t> good = Bytes(kFixtures / "tone.ogg");
    ASSERT_GT(good.size(), 1000u);
    std::string error;
    // The stream headers cut off.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 61);
    EXPECT_FALSE(AudioClip::Decode(cut, "cut", error));
    EXPECT_NE(error.find("the Ogg stream is cut short in the page at byte 58"), std::string::npos) << error;
    // One byte changed in the sound data.
    std::vector<uint8_t> changed = good;
    changed[good.size() - 100] ^= 0x40;
    error.clear();
    EXPECT_FALSE(AudioClip::Decode(changed, "changed", error));
    EXPECT_NE(error.find("fails its checksum"), std::string::npos) << error;
    // Cut anywhere, or with bytes changed, a file gives a clip or a message, never a crash.
    uint32_t state = 777;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (size_t n = 4; n < good.size(); n += 97) {
        error.clear();
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        auto clip = AudioClip::Decode(part, "part", error);
        EXPECT_EQ(clip == nullptr, !error.empty()) << n;
    }
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 3; ++i) bad[4 + next() % (bad.size() - 4)] = static_cast<uint8_t>(next());
        error.clear();
        auto clip = AudioClip::Decode(bad, "fuzz", error);
        EXPECT_EQ(clip == nullptr, !error.empty());
    }
}

TEST(SoundDecoding, WithoutThePlatformAWavFileIsRefusedSayingWhy) {
    ASSERT_EQ(SoundDecoders::Get().Named("WAV"), nullptr) << "this program should not link the platform";
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(audiotest::WavBytes(1, 44100, 0.01), "t", error));
    EXPECT_NE(error.find("WAV files are decoded by the platform module"), std::string::npos) << error;
    error.clear();
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(AudioClip::Decode(text, "t", error));
    EXPECT_NE(error.find("it reads Ogg Vorbis"), std::string::npos) << error;
}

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
    for (size_t n = 0; n < in.size(); ++n) in[n] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 15000 * n / 44100.0));
    std::vector<float> out = Resampler::Convert(in, 1, 44100, 22050);
    float peak = 0;
    for (size_t n = 200; n + 200 < out.size(); ++n) peak = std::max(peak, std::abs(out[n]));
    EXPECT_LT(peak, 0.01f);
}

}  // namespace
