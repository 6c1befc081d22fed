// Many plays of one sound at once: what reaches the mixer, and what the voices report. A
// stand-in device plays the mixer, which the tests drain by hand.
#include <gtest/gtest.h>

#include <memory>

#include "AudioTestKit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "tests/support/HandDrainedAudio.h"

using namespace forge;

namespace {

class AudioBurst : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::HandDrainedAudio::Open(world));
        for (int i = 0; i < 3; ++i) {
            GameObject& go = world.CreateGameObject("Speaker " + std::to_string(i));
            sources[i] = &go.AddComponent<AudioSource>();
        }
    }
    AudioEngine& engine() { return world.GetSystem<AudioEngine>(); }
    AudioMixer& mixer() { return engine().Mixer(); }
    float Peak(size_t frames = 256) { return testsupport::HandDrainedAudio::Peak(world, frames); }

    World world;
    AudioSource* sources[3] = {};
    std::shared_ptr<const AudioClip> powerUp = audiotest::Constant(0.5, 0.25f);
};

TEST_F(AudioBurst, TwoHundredCopiesInOneFrameSoundAsOne) {
    // A squad of 200 joining at once: every soldier plays the same sound on the same frame,
    // spread over the sources as the sound player spreads them.
    world.Step();
    for (int i = 0; i < 200; ++i) {
        AudioSource& s = *sources[i % 3];
        s.volume = 0.5f;
        s.PlayOneShot(powerUp);
    }
    EXPECT_EQ(engine().VoiceCount(), 200u);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(mixer().VoiceCount(), 1u);
    EXPECT_NEAR(Peak(), 0.25f * 0.5f, 1e-6f);  // one copy's loudness, not 200 copies clipped

    // They end together, and the frame after, a new play is a new sound.
    world.StepSeconds(0.6f);
    EXPECT_EQ(engine().VoiceCount(), 0u);
    for (AudioSource* s : sources) EXPECT_FALSE(s->isPlaying());
    Peak(AudioClip::kSampleRate);  // the device plays the old sound out
    sources[0]->PlayOneShot(powerUp);
    world.Step();
    sources[1]->PlayOneShot(powerUp);
    EXPECT_EQ(mixer().VoiceCount(), 2u);
}

TEST_F(AudioBurst, OnlyCopiesThatAddNothingButLoudnessShareAVoice) {
    struct Case {
        const char* what;
        float pitch, volume;
        bool sameClip;
        size_t mixerVoices;
    };
    const Case cases[] = {
        {"same clip, pitch and volume", 1, 0.5f, true, 1},
        {"quieter", 1, 0.2f, true, 1},
        {"louder", 1, 0.9f, true, 2},
        {"another pitch", 1.2f, 0.5f, true, 2},
        {"another clip", 1, 0.5f, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.StepSeconds(1);  // whatever the last case played has ended
        Peak(2 * AudioClip::kSampleRate);
        ASSERT_EQ(mixer().VoiceCount(), 0u);
        sources[0]->volume = 0.5f;
        sources[0]->pitch = 1;
        sources[0]->PlayOneShot(powerUp);
        sources[1]->volume = c.volume;
        sources[1]->pitch = c.pitch;
        sources[1]->PlayOneShot(c.sameClip ? powerUp : audiotest::Constant(0.5, 0.25f));
        EXPECT_EQ(mixer().VoiceCount(), c.mixerVoices);
        EXPECT_EQ(engine().VoiceCount(), 2u);
    }
}

TEST_F(AudioBurst, ASharedVoiceSoundsUntilTheLastSourceOnItStops) {
    world.Step();
    sources[0]->PlayOneShot(powerUp);
    sources[1]->PlayOneShot(powerUp);
    ASSERT_EQ(mixer().VoiceCount(), 1u);
    sources[0]->Stop();  // the source that started it
    EXPECT_TRUE(sources[1]->isPlaying());
    EXPECT_NEAR(Peak(), 0.25f, 1e-6f);
    sources[1]->Stop();
    Peak(AudioMixer::kRampFrames + 16);  // fades out rather than cutting
    EXPECT_EQ(mixer().VoiceCount(), 0u);
    EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(AudioBurst, LoopsAreNeverShared) {
    world.Step();
    for (AudioSource* s : sources) {
        s->clip.Set("", powerUp);
        s->loop = true;
        s->Play();
    }
    EXPECT_EQ(mixer().VoiceCount(), 3u);
}

}  // namespace
