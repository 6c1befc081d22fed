// The sound player: its sources, which source a sound lands on, how names are matched, what
// each form plays at which volume and pitch, and the game manager's shortcuts to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/services/AudioSystem.h"

namespace {

using forge::Asset;
using forge::AudioClip;
using forge::AudioSource;
using game::AudioSystem;

// A silent-enough clip of a given length; lengths tell clips apart by how long a source plays.
Asset<AudioClip> ClipOf(double seconds) {
    // The sample count is seconds × sample rate, cut to a whole number, so at pitch 1 the clip
    // lasts the given time to within one sample.
    auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    return Asset<AudioClip>("", AudioClip::FromSamples("test", std::vector<float>(frames, 0.1f), 1));
}

// A test calls Make first, since player and the sources behind Source do not exist until then. It
// then plays sounds, reads player->AS for the source that was picked, and steps the world to let
// clips run out.
class SoundPlayer : public ::testing::Test {
protected:
    // The player's fields are set before it wakes, as a loaded scene sets them.
    AudioSystem& Make(std::vector<game::audio> table, int sourceCount = 5, bool ownSource = false) {
        forge::GameObject& object = world.CreateGameObject("Sound Player");
        object.SetActive(false);
        // Added before the player so that it is already on the object when the player wakes and
        // looks for a source.
        if (ownSource) own = &object.AddComponent<AudioSource>();
        player = &object.AddComponent<AudioSystem>();
        player->Audios = std::move(table);
        player->SrsCount = sourceCount;
        // Waking the object is what creates the sources, so the table and SrsCount must be set
        // above this line.
        object.SetActive(true);
        return *player;
    }

    // Seconds the source goes on playing from now (to the frame), at most 5.
    double PlaysFor(AudioSource& source) {
        double start = world.time().unscaledTime;
        // Steps the real world, so other sounds advance too and the source is normally free again
        // afterwards. The result is in whole frames, which is why callers allow 1.5 / 60 s.
        for (int i = 0; i < 300 && source.isPlaying(); ++i) world.Step();
        return world.time().unscaledTime - start;
    }

    // Counts every sound in the world's engine, not busy sources: several sounds layered on one
    // source count separately.
    size_t Voices() { return world.GetSystem<forge::AudioEngine>().VoiceCount(); }
    AudioSource* Source(size_t i) { return player->AudioSrs[i].Get(); }

    forge::World world;
    AudioSystem* player = nullptr;
    AudioSource* own = nullptr;
};

TEST_F(SoundPlayer, MakesItsSourcesOnAHolderChildWhenCreated) {
    Make({}, 5, true);
    EXPECT_EQ(AudioSystem::init.Get(), player);
    EXPECT_EQ(player->AS.Get(), own);  // its own source until a sound picks another
    forge::GameObject* holder = player->SrsHoulder.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, "Audio Source Holder");
    EXPECT_EQ(holder->transform().parent(), &player->transform());
    ASSERT_EQ(player->AudioSrs.size(), 5u);
    // The player's list must follow the order of the components on the holder, as the pick order
    // in the tests below is given by index.
    std::vector<AudioSource*> onHolder = holder->GetComponents<AudioSource>();
    ASSERT_EQ(onHolder.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Source(i), onHolder[i]) << i;
        EXPECT_FALSE(Source(i)->isPlaying());
    }
}

TEST_F(SoundPlayer, UsesTheLastFreeSourceAndLayersOnTheLastUsedWhenAllAreBusy) {
    // The world is not stepped while the sources fill up, so no half-second clip can end early and
    // free one.
    Make({{"Hit", ClipOf(0.5), 1, 1}});
    // Free sources are taken from the end of the list backwards.
    for (size_t expected : {4u, 3u, 2u, 1u, 0u}) {
        player->PlaySound("Hit", 1, 1);
        EXPECT_EQ(player->AS.Get(), Source(expected));
        EXPECT_TRUE(Source(expected)->isPlaying());
    }
    // All five busy: the sixth sound goes over the one played last.
    player->PlaySound("Hit", 1, 1);
    EXPECT_EQ(player->AS.Get(), Source(0));
    // Six voices on five sources: the new sound is added on top and does not cut off the one
    // already playing there.
    EXPECT_EQ(Voices(), 6u);

    // Once they have finished, the last source is free again and is taken first.
    world.StepSeconds(0.6f);
    ASSERT_EQ(Voices(), 0u);
    player->PlaySound("Hit", 1, 1);
    EXPECT_EQ(player->AS.Get(), Source(4));
}

TEST_F(SoundPlayer, FreeSourceBetweenBusyOnesIsFound) {
    // The lengths decide which source is free after the 0.2 s wait: the short clip is over and the
    // long ones still run.
    Make({{"Long", ClipOf(1.0), 1, 1}, {"Short", ClipOf(0.1), 1, 1}});
    player->PlaySound("Long", 1, 1);   // source 4
    player->PlaySound("Short", 1, 1);  // source 3, free again soon
    player->PlaySound("Long", 1, 1);   // source 2
    world.StepSeconds(0.2f);
    // 0, 1 and 3 are free; the walk keeps the last of them.
    player->PlaySound("Long", 1, 1);
    EXPECT_EQ(player->AS.Get(), Source(3));
}

TEST_F(SoundPlayer, NamesMatchInAnyCaseAndTheLaterOfTwoEqualNamesWins) {
    // Every row has its own length, so the playing time tells which row was chosen. For "pop" in
    // any case that must be 1.0 s, the later row, and not 0.5 s.
    Make({{"Shoot", ClipOf(0.2), 1, 1},
          {"Pop", ClipOf(0.5), 1, 1},
          {"POP", ClipOf(1.0), 1, 1},
          {"Other", ClipOf(1.5), 1, 1}});
    struct Case {
        std::string name;
        double seconds;
    };
    for (const Case& c : std::vector<Case>{{"Shoot", 0.2}, {"shoot", 0.2}, {"SHOOT", 0.2}, {"sHoOt", 0.2},
                                           {"Pop", 1.0}, {"pop", 1.0}, {"POP", 1.0}}) {
        SCOPED_TRACE(c.name);
        // Both forms look the name up, so both must follow the same matching rule.
        for (bool nameAlone : {false, true}) {
            if (nameAlone)
                player->PlaySound(c.name);
            else
                player->PlaySound(c.name, 1, 1);
            ASSERT_NE(player->AS.Get(), nullptr);
            // Waiting for the end also frees the source for the next round. The tolerance of 25 ms
            // is far below the smallest gap between two lengths, 0.3 s.
            EXPECT_NEAR(PlaysFor(*player->AS), c.seconds, 1.5 / 60);
        }
    }
    EXPECT_FALSE(world.Logs().Contains("NO CLIP"));
}

TEST_F(SoundPlayer, EachFormSetsVolumeAndPitchOnTheSourceBeforePlaying) {
    Asset<AudioClip> loose = ClipOf(0.8);
    // The index and the full name form are given values that differ from the row's 0.7 and 2.0, so
    // a form that used the table instead of its arguments would show.
    Make({{"Zero", ClipOf(0.3), 1, 1}, {"Tuned", ClipOf(0.6), 0.7f, 2.0f}});
    struct Case {
        const char* form;
        std::function<void()> play;
        float volume, pitch;
        double seconds;  // clip length / pitch
    };
    // Playing time is length / pitch: the 0.6 s row at 1.5 gives 0.4, the loose 0.8 s clip at 0.5
    // gives 1.6, the row at 1.0 gives 0.6, and at its own pitch of 2.0 it gives 0.3.
    std::vector<Case> cases = {
        {"index", [&] { player->PlaySound(1, 0.25f, 1.5f); }, 0.25f, 1.5f, 0.4},
        {"clip", [&] { player->PlaySound(loose, 0.5f, 0.5f); }, 0.5f, 0.5f, 1.6},
        {"name, volume, pitch", [&] { player->PlaySound("tuned", 0.9f, 1.0f); }, 0.9f, 1.0f, 0.6},
        {"name alone", [&] { player->PlaySound("TUNED"); }, 0.7f, 2.0f, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        c.play();
        // Read after playing, because each sound may move AS to another source.
        AudioSource& source = *player->AS;
        EXPECT_FLOAT_EQ(source.volume, c.volume);
        EXPECT_FLOAT_EQ(source.pitch, c.pitch);
        EXPECT_NEAR(PlaysFor(source), c.seconds, 1.5 / 60);
    }
}

TEST_F(SoundPlayer, NameAloneWithAnUnsetVolumePlaysSilently) {
    // Volume is the one field left untouched and its default is 0. The pitch is set by hand, so
    // that the volume alone is under test.
    game::audio unset;
    unset.Name = "Quiet";
    unset.Clip = ClipOf(0.2);
    unset.Pitch = 1;
    Make({unset});
    player->PlaySound("quiet");
    EXPECT_EQ(player->AS->volume, 0.0f);
    EXPECT_TRUE(player->AS->isPlaying());  // played, at volume 0
    EXPECT_FALSE(world.Logs().Contains("NO CLIP"));
}

TEST_F(SoundPlayer, MissingEntriesLogNoClipExceptByNameWithVolumeAndPitch) {
    Make({{"Shoot", ClipOf(0.2), 1, 1}, {"Pop", ClipOf(0.2), 1, 1}});
    struct Case {
        const char* what;
        std::function<void()> play;
        // How many "NO CLIP" lines the call must log; the same number is then required of the
        // whole log.
        size_t noClipLines;
    };
    // The table has two rows, so -1 and 2 are the nearest indexes outside it. An unknown name is
    // reported only when given alone; with volume and pitch the call ends without a word.
    std::vector<Case> cases = {
        {"index -1", [&] { player->PlaySound(-1, 1, 1); }, 1},
        {"index past the end", [&] { player->PlaySound(2, 1, 1); }, 1},
        {"unknown name alone", [&] { player->PlaySound("Boom"); }, 1},
        {"unknown name with volume and pitch", [&] { player->PlaySound("Boom", 1, 1); }, 0},
        {"empty name with volume and pitch", [&] { player->PlaySound("", 1, 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the counts belong to one call.
        world.Logs().Clear();
        c.play();
        EXPECT_EQ(world.Logs().Count("NO CLIP"), c.noClipLines);
        EXPECT_EQ(world.Logs().Lines().size(), c.noClipLines);  // nothing else is said
        EXPECT_EQ(Voices(), 0u);
    }
}

TEST_F(SoundPlayer, WithoutAnySourceEveryFormSaysNoAudioSource) {
    // No sources are made and the object has none of its own, so there is nothing to fall back on.
    Make({{"Shoot", ClipOf(0.2), 1, 1}}, 0);
    EXPECT_EQ(player->AS.Get(), nullptr);
    Asset<AudioClip> loose = ClipOf(0.2);
    std::vector<std::function<void()>> forms = {
        [&] { player->PlaySound(0, 1, 1); },
        [&] { player->PlaySound(loose, 1, 1); },
        [&] { player->PlaySound("Shoot", 1, 1); },
        [&] { player->PlaySound("Shoot"); },
        [&] { player->PlaySound(7, 1, 1); },  // the source is checked before the index
    };
    for (size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(i);
        world.Logs().Clear();
        forms[i]();
        // The whole log is compared, so a call must stop at the missing source: index 7 would
        // otherwise add a "NO CLIP" line.
        EXPECT_EQ(world.Logs().Lines(), std::vector<std::string>{"NO AUDIO SOURCE"});
        EXPECT_EQ(Voices(), 0u);
    }
}

TEST_F(SoundPlayer, WithNoSourcesMadeItPlaysOnItsOwnSource) {
    Make({{"Shoot", ClipOf(0.2), 1, 1}}, 0, true);
    // Cleared by hand because AS already points at its own source after waking; the next sound has
    // to look it up again.
    player->AS = nullptr;  // even when forgotten, its own source is found again
    player->PlaySound("Shoot", 0.5f, 1);
    EXPECT_EQ(player->AS.Get(), own);
    EXPECT_TRUE(own->isPlaying());
    EXPECT_FALSE(world.Logs().Contains("NO AUDIO SOURCE"));
}

TEST_F(SoundPlayer, GameManagerShortcutsPassTheirArgumentsToTheSameForm) {
    Asset<AudioClip> loose = ClipOf(0.9);
    // Lengths of 0.3, 0.6 and 0.9 s tell the two rows and the loose clip apart.
    Make({{"Shoot", ClipOf(0.3), 0.6f, 1}, {"Pop", ClipOf(0.6), 1, 1}});
    // The manager is given no link to the player; its shortcuts have to find the one in the world.
    auto& gm = world.CreateGameObject("Game Manager").AddComponent<game::GameManager>();
    struct Case {
        const char* form;
        std::function<void()> play;
        float volume, pitch;
        double seconds;
    };
    // As above, time is length / pitch: 0.6 / 2 = 0.3, 0.9 / 1 = 0.9, 0.3 / 0.5 = 0.6, and the
    // name alone takes the row's volume 0.6 and pitch 1.
    std::vector<Case> cases = {
        {"index", [&] { gm.PlaySound(1, 0.3f, 2.0f); }, 0.3f, 2.0f, 0.3},
        {"clip", [&] { gm.PlaySound(loose, 0.4f, 1.0f); }, 0.4f, 1.0f, 0.9},
        {"name, volume, pitch", [&] { gm.PlaySound(std::string("SHOOT"), 0.2f, 0.5f); }, 0.2f, 0.5f, 0.6},
        {"name alone", [&] { gm.PlaySound(std::string("shoot")); }, 0.6f, 1.0f, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        c.play();
        AudioSource& source = *player->AS;
        EXPECT_FLOAT_EQ(source.volume, c.volume);
        EXPECT_FLOAT_EQ(source.pitch, c.pitch);
        EXPECT_NEAR(PlaysFor(source), c.seconds, 1.5 / 60);
    }
    // Failures pass through as well: an index outside the table and an unknown name alone give one
    // line each.
    world.Logs().Clear();
    gm.PlaySound(9, 1, 1);
    gm.PlaySound(std::string("nothing"));
    EXPECT_EQ(world.Logs().Count("NO CLIP"), 2u);
}

// Uses a bare world and not the fixture, so no sound player is ever created in it.
TEST(SoundPlayerAbsent, GameManagerShortcutsDoNothingWithoutASoundPlayer) {
    forge::World world;
    auto& gm = world.CreateGameObject("Game Manager").AddComponent<game::GameManager>();
    gm.PlaySound(0, 1, 1);
    gm.PlaySound(ClipOf(0.1), 1, 1);
    gm.PlaySound(std::string("Shoot"), 1, 1);
    gm.PlaySound(std::string("Shoot"));
    EXPECT_EQ(world.GetSystem<forge::AudioEngine>().VoiceCount(), 0u);
    // With no player at all, the shortcuts stay silent and do not log the line that a player
    // without sources would.
    EXPECT_FALSE(world.Logs().Contains("NO AUDIO SOURCE"));
}

}  // namespace
