// When a source reports isPlaying, headless. Frame n of a World runs at unscaled time
// (n - 1) / 60 s; a one-shot of length L at pitch p started on frame f is playing on every
// frame g with (g - f) / 60 < L / p. So a 0.25 s clip started on frame 1 plays on frames 1 to
// 15 and has stopped on frame 16.
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "engine/audio/AudioEngine.h"

using namespace forge;
using audiotest::Range;

namespace {

struct TimingCase {
    double seconds;
    float pitch;
    uint64_t startFrame;
    uint64_t lastPlayingFrame;
};

TEST(AudioTiming, FiveSourcesStopOnTheFrameTheirClipEnds) {
    const TimingCase cases[] = {
        {0.25, 1.0f, 1, 15},   // the reference case: frames 1..15
        {0.25, 2.0f, 1, 8},    // an octave up: 0.125 s, ends between frames 8 and 9
        {0.25, 0.5f, 1, 30},   // an octave down: twice as long
        {0.10, 1.0f, 5, 10},   // six frames from frame 5
        {1.00, 1.25f, 3, 50},  // 0.8 s from frame 3: frames 3..50
    };
    World world;
    audiotest::Script& script = audiotest::MakeStage(world, 5);
    for (size_t i = 0; i < 5; ++i)
        script.shots.push_back({cases[i].startFrame, i, audiotest::Constant(cases[i].seconds), cases[i].pitch});
    world.StepFrames(70);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(script.PlayingFrames(i), Range(cases[i].startFrame, cases[i].lastPlayingFrame));
    }
    EXPECT_EQ(world.GetSystem<AudioEngine>().VoiceCount(), 0u);
}

TEST(AudioTiming, OverlappingOneShotsKeepTheSourcePlayingUntilTheLastEnds) {
    World world;
    audiotest::Script& script = audiotest::MakeStage(world, 1);
    script.shots = {
        {1, 0, audiotest::Constant(0.25)},   // frames 1..15
        {10, 0, audiotest::Constant(0.25)},  // frames 10..24
        {12, 0, audiotest::Constant(0.05)},  // inside both: must not end the others early
    };
    world.StepFrames(40);
    EXPECT_EQ(script.PlayingFrames(0), Range(1, 24));
}

TEST(AudioTiming, TimingFollowsUnscaledTime) {
    for (float scale : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        World world;
        audiotest::Script& script = audiotest::MakeStage(world, 1);
        script.shots = {{1, 0, audiotest::Constant(0.25)}};
        world.time().timeScale = scale;
        world.StepFrames(30);
        EXPECT_EQ(script.PlayingFrames(0), Range(1, 15));
    }
}

TEST(AudioTiming, PitchChangedMidwayAppliesFromThatFrame) {
    World world;
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.PlayOneShot(audiotest::Constant(0.5));
    world.StepFrames(16);  // frame 16 runs at 0.25 s: half the clip has played
    EXPECT_TRUE(source.isPlaying());
    source.pitch = 2;  // the other half now takes 0.125 s: over at 0.375 s, frame 23.5
    world.StepFrames(7);  // frame 23
    EXPECT_TRUE(source.isPlaying());
    world.Step();  // frame 24
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioTiming, PitchIsKeptWithinItsRange) {
    // A pitch of 0 (an unset table entry) must not hold the source for ever; it plays at the
    // slowest pitch instead, 10 times the clip's length.
    World world;
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.pitch = 0;
    source.PlayOneShot(audiotest::Constant(0.05));  // 0.5 s at pitch 0.1: frames 1..30
    world.StepFrames(30);
    EXPECT_TRUE(source.isPlaying());
    world.Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioTiming, PlayReplacesTheMainVoiceAndLayersUnderOneShots) {
    World world;
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.clip.Set("", audiotest::Constant(0.25));
    source.Play();  // frame 1: 0.25 s
    source.PlayOneShot(audiotest::Constant(0.1));
    EXPECT_EQ(world.GetSystem<AudioEngine>().VoiceCount(), 2u);
    world.StepFrames(9);
    source.Play();  // frame 9: starts over, so the first play no longer counts
    EXPECT_EQ(world.GetSystem<AudioEngine>().VoiceCount(), 1u);
    world.StepFrames(14);  // frame 23 = 9 + 14
    EXPECT_TRUE(source.isPlaying());
    world.Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioTiming, LoopingPlayGoesOnUntilStopped) {
    World world;
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.clip.Set("", audiotest::Constant(0.1));
    source.loop = true;
    source.Play();
    source.PlayOneShot(audiotest::Constant(0.1));  // one-shots never loop
    world.StepFrames(300);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(world.GetSystem<AudioEngine>().VoiceCount(), 1u);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioTiming, StopEndsEveryVoiceOfThatSourceOnly) {
    World world;
    audiotest::Script& script = audiotest::MakeStage(world, 2);
    auto& a = *script.sources[0];
    auto& b = *script.sources[1];
    a.PlayOneShot(audiotest::Constant(0.5));
    a.PlayOneShot(audiotest::Constant(0.5));
    b.PlayOneShot(audiotest::Constant(0.5));
    world.StepFrames(3);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
}

TEST(AudioTiming, MutedAndSilentSourcesStillPlay) {
    // Muting or a volume of 0 only silences: the voices run their course, as game code that
    // waits for a sound to end expects.
    World world;
    audiotest::Script& script = audiotest::MakeStage(world, 2);
    script.sources[0]->mute = true;
    script.sources[1]->volume = 0;
    script.shots = {{1, 0, audiotest::Constant(0.25)}, {1, 1, audiotest::Constant(0.25)}};
    world.StepFrames(20);
    EXPECT_EQ(script.PlayingFrames(0), Range(1, 15));
    EXPECT_EQ(script.PlayingFrames(1), Range(1, 15));
}

TEST(AudioTiming, DeactivatingOrDestroyingASourceStopsItsVoices) {
    World world;
    GameObject& a = world.CreateGameObject("A");
    GameObject& b = world.CreateGameObject("B");
    auto& sa = a.AddComponent<AudioSource>();
    auto& sb = b.AddComponent<AudioSource>();
    sa.clip.Set("", audiotest::Constant(0.1));
    sa.loop = true;
    sa.Play();
    sb.PlayOneShot(audiotest::Constant(2.0));
    world.Step();
    a.SetActive(false);
    EXPECT_FALSE(sa.isPlaying());
    world.Destroy(b);
    world.Step();
    AudioEngine& engine = world.GetSystem<AudioEngine>();
    EXPECT_EQ(engine.VoiceCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

TEST(AudioTiming, PlayOnAwakeStartsTheClipWhenEnabled) {
    World world;
    GameObject& go = world.CreateGameObject("Ambience");
    go.SetActive(false);
    auto& source = go.AddComponent<AudioSource>();
    source.clip.Set("", audiotest::Constant(0.25));
    EXPECT_FALSE(source.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(source.isPlaying());

    GameObject& quiet = world.CreateGameObject("Quiet");
    quiet.SetActive(false);
    auto& off = quiet.AddComponent<AudioSource>();
    off.clip.Set("", audiotest::Constant(0.25));
    off.playOnAwake = false;
    quiet.SetActive(true);
    EXPECT_FALSE(off.isPlaying());
}

TEST(AudioTiming, SwitchedOffSourcesAndMissingClipsPlayNothing) {
    World world;
    GameObject& go = world.CreateGameObject("Speaker");
    auto& source = go.AddComponent<AudioSource>();
    source.SetEnabled(false);
    source.PlayOneShot(audiotest::Constant(0.25));
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    source.Play();  // no clip set
    source.PlayOneShot(std::shared_ptr<const AudioClip>());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(world.Logs().Contains("AudioSource on \"Speaker\": PlayOneShot without a clip"));
}

TEST(AudioTiming, SameScriptGivesTheSameStateHash) {
    auto run = [] {
        World world;
        audiotest::Script& script = audiotest::MakeStage(world, 3);
        script.shots = {{1, 0, audiotest::Constant(0.3), 1.1f}, {4, 1, audiotest::Constant(0.2), 0.8f},
                        {6, 2, audiotest::Constant(0.4)}};
        std::vector<uint64_t> hashes;
        for (int i = 0; i < 20; ++i) {
            world.Step();
            hashes.push_back(world.GetSystem<AudioEngine>().StateHash());
        }
        return hashes;
    };
    std::vector<uint64_t> first = run();
    EXPECT_EQ(first, run());
    EXPECT_NE(first[2], first[3]);  // voices move on from frame to frame
}

}  // namespace
