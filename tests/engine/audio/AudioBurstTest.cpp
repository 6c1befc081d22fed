// Many plays of one sound at once: what reaches the mixer, and what the voices report. A
// stand-in device plays the mixer, which the tests drain by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AudioTestKit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"

using namespace forge;

namespace {

class HandDrainedDevice : public AudioBackend {
public:
    bool HasDevice() const override { return stream != nullptr; }
    bool Play(std::shared_ptr<AudioStream> s, std::string&) override {
        stream = std::move(s);
        return true;
    }
    void Stop() override { stream.reset(); }
    const AudioStream* Playing() const override { return stream.get(); }

private:
    std::shared_ptr<AudioStream> stream;
};

class AudioBurst : public ::testing::Test {
protected:
    void SetUp() override {
        world.backends().audio = std::make_unique<HandDrainedDevice>();
        ASSERT_TRUE(engine().OpenDevice());
        for (int i = 0; i < 3; ++i) {
            GameObject& go = world.CreateGameObject("Speaker " + std::to_string(i));
            sources[i] = &go.AddComponent<AudioSource>();
        }
    }
    AudioEngine& engine() { return world.GetSystem<AudioEngine>(); }
    AudioMixer& mixer() { return engine().Mixer(); }
    // The loudest sample of the next `frames` frames.
    float Peak(size_t frames = 256) {
        std::vector<float> out(frames * AudioMixer::kChannels);
        mixer().Mix(out.data(), frames);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }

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
