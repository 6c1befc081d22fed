// The software mixer on plain buffers: no device, no World.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestKit.h"
#include "engine/audio/AudioMixer.h"

using namespace forge;

namespace {

// Mixes `frames` stereo frames and returns them.
std::vector<float> Mix(AudioMixer& mixer, size_t frames) {
    // Two floats per frame, left then right, so the tests read frame k at out[2 * k]. The fill
    // value lies outside the mixer's -1 to 1 range, so a sample left unwritten, or added to
    // instead of overwritten, fails a check.
    std::vector<float> out(frames * 2, 123.0f);  // garbage that Mix must overwrite
    mixer.Mix(out.data(), frames);
    return out;
}

// Each sample encodes its own position, so a mixed value shows which clip frame was read: in
// Ramp(100), frame 37 holds 0.37. The last frame holds 0.99, and 1 is never reached.
std::vector<float> Ramp(size_t frames) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / static_cast<float>(frames);
    return s;
}

TEST(AudioMixer, SilenceWithoutVoices) {
    AudioMixer mixer;
    for (float v : Mix(mixer, 64)) EXPECT_EQ(v, 0.0f);
    // The frame count advances even when nothing plays.
    EXPECT_EQ(mixer.FramesMixed(), 64u);
}

TEST(AudioMixer, VoicesAddUpAndTheSumIsClamped) {
    struct Case {
        float a, b, gainA, gainB, expected;
    };
    const Case cases[] = {
        {0.3f, 0.4f, 1, 1, 0.7f},      // plain sum
        {0.8f, 0.7f, 1, 1, 1.0f},      // clamped high
        {-0.8f, -0.7f, 1, 1, -1.0f},   // clamped low
        {0.5f, -0.5f, 1, 1, 0.0f},     // cancel
        {0.8f, 0.4f, 0.5f, 0.25f, 0.5f},  // volumes scale each voice before the sum
        {0.8f, 0.8f, 0, 1, 0.8f},      // a muted voice adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " x " << c.gainA << " + " << c.b << " x " << c.gainB);
        // A fresh mixer for each case keeps the voices of the last one out of the sum.
        AudioMixer mixer;
        // The settings are volume, pitch and loop. The check below starts at sample 0, so a
        // starting volume must apply in full at once, unlike a later Update, which glides.
        mixer.Start(1, audiotest::Constant(0.01, c.a), {c.gainA, 1, false});
        mixer.Start(2, audiotest::Constant(0.01, c.b), {c.gainB, 1, false});
        std::vector<float> out = Mix(mixer, 100);  // the clips hold 441 frames
        for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], c.expected, 1e-6f) << "sample " << i;
    }
}

TEST(AudioMixer, MonoPlaysOnBothSidesAndStereoKeepsItsSides) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Samples({0.1f, 0.2f, 0.3f, 0.4f}), {1, 1, false});
    // Eight samples over two channels make four frames, as long as the mono clip. Frame 0 gives
    // 0.1 + 0.05 on the left and 0.1 - 0.05 on the right.
    mixer.Start(2, audiotest::Samples({0.05f, -0.05f, 0.05f, -0.05f, 0.05f, -0.05f, 0.05f, -0.05f}, 2), {1, 1, false});
    std::vector<float> out = Mix(mixer, 3);
    const float expected[] = {0.15f, 0.05f, 0.25f, 0.15f, 0.35f, 0.25f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST(AudioMixer, PitchTwoSkipsEveryOtherFrameAndEndsInHalfTheTime) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Samples(Ramp(100)), {1, 2, false});
    std::vector<float> out = Mix(mixer, 60);
    // Output frame k reads clip frame 2k, so k = 49 reads frame 98. Frame 50 would read position
    // 100, past the end, and from there on the output must be silent.
    for (size_t k = 0; k < 50; ++k) ASSERT_NEAR(out[2 * k], static_cast<float>(2 * k) / 100.0f, 1e-6f) << k;
    for (size_t k = 50; k < 60; ++k) EXPECT_EQ(out[2 * k], 0.0f) << k;
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, PitchHalfInterpolatesBetweenFramesAndLastsTwiceAsLong) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Samples(Ramp(100)), {1, 0.5f, false});
    std::vector<float> out = Mix(mixer, 199);
    // Output frame 1 reads position 0.5, halfway between 0 and 0.01, which is 0.005 or 1 / 200.
    for (size_t k = 0; k < 198; ++k) ASSERT_NEAR(out[2 * k], static_cast<float>(k) / 200.0f, 1e-6f) << k;
    EXPECT_EQ(mixer.VoiceCount(), 1u);  // frame 199 would read position 99.5
    // The first of these frames reads position 99.5, still inside the clip; the second reaches 100
    // and ends the voice.
    Mix(mixer, 2);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, PitchTwoIsAnOctaveUp) {
    auto clip = audiotest::SineClip(1, 44100, 0.5, 441);
    ASSERT_TRUE(clip);
    AudioMixer plain, octave;
    plain.Start(1, clip, {1, 1, false});
    octave.Start(1, clip, {1, 2, false});
    // 441 Hz for 0.25 s is 110.25 cycles, and twice that at pitch 2, which uses up the whole 0.5 s
    // clip. The tolerance of 1 covers a crossing at either edge.
    std::vector<float> a = Mix(plain, 11025), b = Mix(octave, 11025);  // 0.25 s of each
    EXPECT_NEAR(audiotest::UpCrossings(a, 2, 0), 110, 1);
    EXPECT_NEAR(audiotest::UpCrossings(b, 2, 0), 220, 1);
}

TEST(AudioMixer, MixingInPiecesEqualsMixingAtOnce) {
    auto clip = audiotest::Samples(Ramp(300));
    AudioMixer whole, pieces;
    whole.Start(1, clip, {0.7f, 1.3f, false});
    pieces.Start(1, clip, {0.7f, 1.3f, false});
    std::vector<float> a = Mix(whole, 250);
    std::vector<float> b;
    // The pieces add up to 250 frames. At pitch 1.3 the read position is fractional and must carry
    // over from call to call. The clip runs out at output frame 231 (300 / 1.3 = 230.8), so the
    // voice's end is compared too.
    for (size_t n : {1u, 17u, 100u, 132u}) {
        std::vector<float> part = Mix(pieces, n);
        b.insert(b.end(), part.begin(), part.end());
    }
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_FLOAT_EQ(a[i], b[i]) << i;
}

TEST(AudioMixer, LoopsWrapAroundWithoutEnding) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Samples({0.1f, 0.2f, 0.3f, 0.4f}), {1, 1, true});
    std::vector<float> out = Mix(mixer, 10);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(out[2 * k], expected[k], 1e-6f) << k;
    EXPECT_TRUE(mixer.IsPlaying(1));
}

TEST(AudioMixer, StopFadesOutWithoutAClick) {
    AudioMixer mixer;
    mixer.Start(7, audiotest::Constant(1.0, 0.5f), {1, 1, false});
    // Gets the voice under way, so that the fade starts from its full level of 0.5.
    Mix(mixer, 10);
    mixer.Stop(7);
    std::vector<float> out = Mix(mixer, AudioMixer::kRampFrames + 10);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    for (size_t k = 1; k < AudioMixer::kRampFrames; ++k) {
        ASSERT_LE(out[2 * k], out[2 * (k - 1)]) << k;
        // Falling from 0.5 in steps under 0.01 takes more than 50 frames, so an abrupt cut cannot
        // pass.
        ASSERT_LT(out[2 * (k - 1)] - out[2 * k], 0.01f) << k;  // no jump
    }
    for (size_t k = AudioMixer::kRampFrames; k < AudioMixer::kRampFrames + 10; ++k) EXPECT_EQ(out[2 * k], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(7));
}

TEST(AudioMixer, VolumeChangesGlideToTheirNewValue) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Constant(1.0, 0.8f), {1, 1, false});
    // Volume 0.25 takes the constant 0.8 down to 0.2. The first frame must still be near 0.8, and
    // the target must be reached after kRampFrames and then held.
    mixer.Update(1, 0.25f, 1);
    std::vector<float> out = Mix(mixer, AudioMixer::kRampFrames + 5);
    EXPECT_GT(out[0], 0.75f);
    EXPECT_NEAR(out[2 * AudioMixer::kRampFrames], 0.2f, 1e-5f);
    EXPECT_NEAR(out[2 * (AudioMixer::kRampFrames + 4)], 0.2f, 1e-5f);
}

TEST(AudioMixer, UpdateChangesPitchOfAPlayingVoice) {
    AudioMixer mixer;
    mixer.Start(1, audiotest::Samples(Ramp(100)), {1, 1, false});
    Mix(mixer, 10);  // at frame 10
    mixer.Update(1, 1, 2);
    // The new pitch applies from the very next frame without a glide: the voice goes on from
    // position 10 and reads 10, 12, 14.
    std::vector<float> out = Mix(mixer, 3);
    EXPECT_NEAR(out[0], 0.10f, 1e-6f);
    EXPECT_NEAR(out[2], 0.12f, 1e-6f);
    EXPECT_NEAR(out[4], 0.14f, 1e-6f);
}

TEST(AudioMixer, TooManyVoicesFadeOutTheOldest) {
    AudioMixer mixer;
    // Six voices over the limit, so ids 1 to 6, the oldest, have to give way.
    const uint32_t count = AudioMixer::kMaxVoices + 6;
    for (uint32_t id = 1; id <= count; ++id) mixer.Start(id, audiotest::Constant(0.5, 0.001f), {1, 1, false});
    EXPECT_TRUE(mixer.IsPlaying(1));  // fading, not cut
    // One ramp's length is enough to finish the fades. Ids 7 and up have clips of the same length
    // and still play, so the first six went because of the limit and not because their clips
    // ended.
    Mix(mixer, AudioMixer::kRampFrames);
    EXPECT_EQ(mixer.VoiceCount(), AudioMixer::kMaxVoices);
    for (uint32_t id = 1; id <= 6; ++id) EXPECT_FALSE(mixer.IsPlaying(id)) << id;
    EXPECT_TRUE(mixer.IsPlaying(7));
    EXPECT_TRUE(mixer.IsPlaying(count));
    // However fast voices come, the mixer holds at most twice the limit.
    for (uint32_t id = count + 1; id <= count + 500; ++id) mixer.Start(id, audiotest::Constant(0.5, 0.001f), {1, 1, false});
    // Nothing is mixed during those 500 starts, so no fade can progress; Start itself has to keep
    // the count down.
    EXPECT_LE(mixer.VoiceCount(), 2 * AudioMixer::kMaxVoices);
}

TEST(AudioMixer, NonsenseSettingsStayHarmless) {
    AudioMixer mixer;
    // NaN compares false with everything, so a plain clamp would let it through to the output; the
    // voice must still mix to finite samples.
    mixer.Start(1, audiotest::Constant(0.01, 0.5f), {std::nanf(""), std::nanf(""), false});
    mixer.Start(2, nullptr, {1, 1, false});
    mixer.Start(3, audiotest::Samples({}), {1, 1, false});
    // Neither the missing clip nor the one without samples takes up a voice.
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    for (float v : Mix(mixer, 50)) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
