// The engine with an output device. SDL's dummy driver stands in for a sound card: it drains
// the mixer at the device's pace without making a sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioTestKit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Platform.h"

using namespace forge;
using audiotest::Range;

namespace {

// Runs worlds against SDL audio drivers, chosen through an environment variable that the fixture
// sets before each test and removes afterwards. Opening audio gives the world's AudioEngine a
// device, which drains the mixer on another thread, so tests that expect a voice to end there poll
// for it instead of counting frames. Playing time as the scripts record it follows world steps,
// and must be the same whether or not a device opened.
class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    // Waits (a few seconds at most) until `done` holds; the device runs on its own thread.
    template <class F>
    static bool Eventually(F done) {
        // 300 sleeps of 10 ms give up after about 3 seconds; the condition is read once more
        // below, so a change during the last sleep still counts.
        for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }
};

TEST_F(AudioDevice, OpensAndBecomesTheWorldsAudioBackEnd) {
    World world;
    AudioEngine& engine = world.GetSystem<AudioEngine>();
    EXPECT_FALSE(engine.HasDevice());
    ASSERT_TRUE(Platform::OpenAudio(world)) << ::testing::PrintToString(world.Logs().Lines());
    EXPECT_TRUE(engine.HasDevice());
    EXPECT_TRUE(world.backends().audio->HasDevice());
    EXPECT_TRUE(Platform::OpenAudio(world));  // already open
    engine.CloseDevice();
    EXPECT_FALSE(engine.HasDevice());
    EXPECT_FALSE(world.backends().audio->HasDevice());
}

TEST_F(AudioDevice, VoicesPlayOnTheDeviceAndEndThere) {
    World world;
    AudioEngine& engine = world.GetSystem<AudioEngine>();
    ASSERT_TRUE(Platform::OpenAudio(world));
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.PlayOneShot(audiotest::Constant(0.05));
    source.PlayOneShot(audiotest::Constant(0.05));
    EXPECT_EQ(engine.Mixer().VoiceCount(), 2u);
    EXPECT_TRUE(Eventually([&] { return engine.Mixer().VoiceCount() == 0; }));
    // 0.05 s is 2205 frames at 44100 a second. The two shots overlap in the mix, so the lower
    // bound is one clip's length, not two.
    EXPECT_GE(engine.Mixer().FramesMixed(), 2205u);
}

TEST_F(AudioDevice, StopAndDestroyReachTheDevice) {
    World world;
    AudioEngine& engine = world.GetSystem<AudioEngine>();
    ASSERT_TRUE(Platform::OpenAudio(world));
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.clip.Set("", audiotest::Constant(0.1));
    // A looping clip has no end of its own, so the voice can go away only through Stop or the
    // object's destruction.
    source.loop = true;
    source.Play();
    world.StepFrames(3);
    EXPECT_EQ(engine.Mixer().VoiceCount(), 1u);
    source.Stop();
    EXPECT_TRUE(Eventually([&] { return engine.Mixer().VoiceCount() == 0; }));

    source.Play();
    world.Destroy(go);
    world.Step();
    EXPECT_TRUE(Eventually([&] { return engine.Mixer().VoiceCount() == 0; }));
}

TEST_F(AudioDevice, TimingIsTheSameWithAndWithoutADevice) {
    auto run = [](bool device) {
        World world;
        if (device) {
            // ASSERT_TRUE would not compile here, since it returns nothing and the lambda returns
            // a pair.
            EXPECT_TRUE(Platform::OpenAudio(world));
        }
        audiotest::Script& script = audiotest::MakeStage(world, 2);
        // At 60 steps a second 0.25 s lasts 15 frames, 1 to 15. At pitch 2 it lasts 7.5, which
        // counts as 8, so the second shot runs from 2 to 9.
        script.shots = {{1, 0, audiotest::Constant(0.25)}, {2, 1, audiotest::Constant(0.25), 2.0f}};
        world.StepFrames(30);
        return std::make_pair(script.PlayingFrames(0), script.PlayingFrames(1));
    };
    auto headless = run(false);
    EXPECT_EQ(headless.first, Range(1, 15));
    EXPECT_EQ(headless.second, Range(2, 9));
    EXPECT_EQ(run(true), headless);
}

TEST_F(AudioDevice, NoDriverMeansSilentWithTheSameTiming) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    World world;
    AudioEngine& engine = world.GetSystem<AudioEngine>();
    EXPECT_FALSE(Platform::OpenAudio(world));
    EXPECT_FALSE(Platform::OpenAudio(world));
    EXPECT_FALSE(engine.HasDevice());
    size_t warnings = 0;
    for (const std::string& line : world.Logs().LinesAtLeast(LogLevel::Warning))
        if (line.find("sounds are silent") != std::string::npos) ++warnings;
    // Two failed attempts must still leave a single warning.
    EXPECT_EQ(warnings, 1u);
    audiotest::Script& script = audiotest::MakeStage(world, 1);
    script.shots = {{1, 0, audiotest::Constant(0.25)}};
    world.StepFrames(20);
    EXPECT_EQ(script.PlayingFrames(0), Range(1, 15));
    EXPECT_EQ(engine.Mixer().VoiceCount(), 0u);
}

TEST_F(AudioDevice, ASoundLibraryThatFindsNoCardSaysNothingOfItsOwn) {
    // Where ALSA has a card the device opens and there is nothing to say either way; without
    // one, the one warning in the log is all the player sees, not the library's own lines.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "tapforge-no-such-card", 1);
    World world;
    ::testing::internal::CaptureStderr();
    const bool opened = Platform::OpenAudio(world);
    // Closed before the capture ends, so anything printed while closing is checked too.
    world.GetSystem<AudioEngine>().CloseDevice();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // TearDown clears only the driver variable, so this one is removed here, ahead of the checks.
    unsetenv("AUDIODEV");
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (!opened) {
        EXPECT_EQ(world.Logs().LinesAtLeast(LogLevel::Warning).size(), 1u);
    }
}

// Each round destroys its world while a looping source is still playing, and the next round opens
// the device again. Nothing is asserted after the steps: a crash or a hang during teardown is the
// failure.
TEST_F(AudioDevice, AWorldTornDownWhilePlayingLeavesNothingRunning) {
    for (int i = 0; i < 3; ++i) {
        World world;
        ASSERT_TRUE(Platform::OpenAudio(world));
        GameObject& go = world.CreateGameObject("Speaker");
        auto& source = go.AddComponent<AudioSource>();
        source.clip.Set("", audiotest::Constant(0.1));
        source.loop = true;
        source.Play();
        world.StepFrames(2);
    }
}

}  // namespace
