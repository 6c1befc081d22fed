// The committed sound effects: present, in the shipped format, short and soft, and exactly what
// the generator makes (so a changed recipe without remade files fails here).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "tools/soundgen/SoundRecipes.h"

using namespace forge;

namespace {

const std::filesystem::path kSounds = std::filesystem::path(FORGE_CONTENT_DIR) / "sounds";

// A shipped sound as the game reads it: mono at the mixer's rate, so no resampling touched its
// 16-bit samples on the way.
std::vector<int16_t> Pcm16(const std::string& file) {
    std::string error;
    auto clip = AudioClip::LoadFile(kSounds / file, error);
    EXPECT_TRUE(clip) << error;
    if (!clip) return {};
    EXPECT_EQ(clip->channels(), 1);
    std::vector<int16_t> out;
    for (float v : clip->samples()) out.push_back(static_cast<int16_t>(std::lround(v * 32768.0f)));
    return out;
}

TEST(SoundContent, EverySoundIsShippedShortSoftAndClickFree) {
    // The longest each may be; clicks, pops and shots stay under 0.3 s.
    const std::map<std::string, double> maxSeconds = {
        {"Shoot", 0.3}, {"Click", 0.3}, {"Pop", 0.3},   {"Hit", 0.3},      {"Drop", 0.3},
        {"Collect", 0.4}, {"PowerUp", 0.5}, {"PowerDown", 0.5}, {"Build", 0.6}, {"Cash", 0.6},
        {"Lose", 0.8},  {"Splash", 0.6}, {"Win", 1.0},
    };
    ASSERT_EQ(soundgen::SoundRecipes::Names().size(), maxSeconds.size());
    const double minus6dB = std::pow(10.0, -6.0 / 20.0);
    for (const soundgen::SoundRecipes::Sound& sound : soundgen::SoundRecipes::MakeAll()) {
        SCOPED_TRACE(sound.name);
        std::vector<int16_t> samples;
        ASSERT_NO_FATAL_FAILURE(samples = Pcm16(sound.file));
        const double seconds = static_cast<double>(samples.size()) / 44100;
        ASSERT_TRUE(maxSeconds.count(sound.name));
        EXPECT_LE(seconds, maxSeconds.at(sound.name));
        EXPECT_GE(seconds, 0.03);
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak / 32768.0, minus6dB);
        EXPECT_GT(peak / 32768.0, minus6dB / 4);  // soft, but heard
        // Faded at both ends: silent first and last samples, no jump in the first milliseconds.
        EXPECT_EQ(samples.front(), 0);
        EXPECT_EQ(samples.back(), 0);
        for (size_t i = 1; i < 44; ++i) EXPECT_LT(std::abs(samples[i] - samples[i - 1]), 4000) << i;
    }
}

TEST(SoundContent, CommittedFilesAreWhatTheGeneratorMakes) {
    uintmax_t total = 0;
    for (const soundgen::SoundRecipes::Sound& sound : soundgen::SoundRecipes::MakeAll()) {
        SCOPED_TRACE(sound.file + " (run scripts/make-sounds after changing a recipe)");
        std::vector<int16_t> samples;
        ASSERT_NO_FATAL_FAILURE(samples = Pcm16(sound.file));
        std::vector<int16_t> made = WavWriter::ToPcm16(sound.signal.ToFloat());
        ASSERT_EQ(samples.size(), made.size());
        // One step of slack for a maths library that rounds differently.
        for (size_t i = 0; i < made.size(); ++i) ASSERT_NEAR(samples[i], made[i], 1) << "sample " << i;
        total += std::filesystem::file_size(kSounds / sound.file);
    }
    EXPECT_LT(total, 1u << 20);
}

}  // namespace
