// What the player hears of the squad on the real scene, through a device the test drains.
#include <gtest/gtest.h>

#include "SquadFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "tests/support/HandDrainedAudio.h"

namespace {

using squadtest::SquadScene;
using testsupport::HandDrainedAudio;

constexpr size_t kHalfSecond = forge::AudioClip::kSampleRate / 2;

TEST_F(SquadScene, TwoHundredJoiningAtOnceSoundLikeOneJoining) {
    ASSERT_TRUE(HandDrainedAudio::Open(*world));
    forge::AudioMixer& mixer = world->GetSystem<forge::AudioEngine>().Mixer();
    game::PlayerManager& squad = *game::PlayerManager::init;
    auto quiet = [&] {
        world->StepSeconds(2);
        HandDrainedAudio::Peak(*world, 4 * kHalfSecond);  // whatever played has played out
        ASSERT_EQ(mixer.VoiceCount(), 0u);
    };

    quiet();
    squad.MakeSoldiers(1);
    const float one = HandDrainedAudio::Peak(*world, kHalfSecond);
    ASSERT_GT(one, 0.01f);  // "PowerUp" is heard

    quiet();
    squad.MakeSoldiers(200);  // an X3 gate on a squad of 100 would add as many
    EXPECT_EQ(squad.NumberOfSoldiers, 202);
    EXPECT_EQ(world->GetSystem<forge::AudioEngine>().VoiceCount(), 200u);  // one play per soldier
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    // As loud as one soldier joining, not 200 copies summed into clipping.
    EXPECT_NEAR(HandDrainedAudio::Peak(*world, kHalfSecond), one, 1e-5f);
}

}  // namespace
