/*
 * Checks how reactions reach the player: emoji copies handed out by name from the object pools,
 * and comment texts written into numbered slots. A pick through the reactions manager chooses a
 * name from its good or bad list, and the matching pool then places its next copy. The manager,
 * the emoji service, the comment system and the pooler are reached through static instances, so a
 * scene must be built before a test uses them. Pools are filled over the first frames, so frames
 * must also pass before an emoji can be shown.
 */
#include <gtest/gtest.h>

#include "game/runner/RunnerFixture.h"
#include "engine/render/Camera.h"
#include "game/services/Emoji.h"
#include "game/services/ReactionsManager.h"

using game::CommentSystem;
using game::Emoji;
using game::ObjectPooler;
using game::ReactionsManager;

namespace runnertest {
namespace {

// Counts how often its object is switched on, as an appearance animation would restart.
class EnableCounter : public forge::Component {
public:
    int enabled = 0;
    void OnEnable() override { ++enabled; }
};

// Six emoji templates need six frames to fill their pools, so the eight frames played here leave
// two to spare. With fewer, requests for the last names would find no pool.
class Reactions : public Runner {
protected:
    void SetUp() override {
        Build();
        world->StepFrames(8);  // one emoji pool is filled per frame from the first frame on
    }
};

TEST_F(Reactions, EveryTemplateIsAPoolOfThreeUnderItsLowerCasedName) {
    EXPECT_EQ(Emoji::inst->Names,
              (std::vector<std::string>{"smile", "heart", "star", "angry", "sad", "skull"}));
    for (const std::string& name : Emoji::inst->Names) {
        auto copies = ObjectPooler::Instance->CopiesOf(name + "_Emo");
        ASSERT_EQ(copies.size(), 3u) << name;
        // The copies hang under the emoji object itself, not under the pool manager, where copies
        // without a parent of their own go.
        EXPECT_EQ(copies[0]->transform().parent(), &Emoji::inst->transform());
    }
    // A fourth request moves the oldest copy.
    forge::GameObject* first = Emoji::inst->SetEmojie("smile", {1, 0, 0});
    Emoji::inst->SetEmojie("smile", {2, 0, 0});
    Emoji::inst->SetEmojie("smile", {3, 0, 0});
    // The pool holds three copies and does not grow, so the requests at x = 1, 2 and 3 use them up
    // and this one gets the copy from x = 1 again.
    EXPECT_EQ(Emoji::inst->SetEmojie("smile", {4, 0, 0}), first);
    EXPECT_EQ(first->transform().position(), forge::Vector3(4, 0, 0));
}

TEST_F(Reactions, NamesAreFoundWhateverTheirLetterCase) {
    for (const char* asked : {"SMILE", "Smile", "smile", "sKuLl"}) {
        forge::GameObject* shown = Emoji::inst->SetEmojie(asked, {0, 1, 0});
        ASSERT_NE(shown, nullptr) << asked;
        EXPECT_TRUE(shown->activeSelf());
    }
    // An unknown name gives null and one log line, so callers have to check the result before
    // using it.
    EXPECT_EQ(Emoji::inst->SetEmojie("frown", {0, 0, 0}), nullptr);
    EXPECT_EQ(world->Logs().Count("No Emoji With This Name"), 1u);
    // The rotation form places and turns the copy.
    forge::Quaternion turned = forge::FromEuler({0, 90, 0});
    forge::GameObject* star = Emoji::inst->SetEmojie("star", {5, 0, 0}, turned);
    ASSERT_NE(star, nullptr);
    // For unit quaternions the dot product is the cosine of half the angle between them, so a
    // value near 1 means the same rotation.
    EXPECT_NEAR(glm::dot(star->transform().rotation(), turned), 1, 1e-5f);
}

// The last argument gives the direction: true takes a world point and places the copy at its
// screen position, false takes a screen point and places the copy in the world.
TEST_F(Reactions, TheScreenFormConvertsThroughTheMainCamera) {
    forge::GameObject& eye = world->CreateGameObject("Eye");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0, 5, -10});
    auto& camera = eye.AddComponent<forge::Camera>();
    const forge::Vector3 world_point{1, 2, 3};
    forge::GameObject* onScreen = Emoji::inst->SetEmojie("heart", world_point, true);
    ASSERT_NE(onScreen, nullptr);
    forge::Vector3 expected = camera.WorldToScreenPoint(world_point);
    EXPECT_NEAR(onScreen->transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(onScreen->transform().position().y, expected.y, 1e-3f);
    const forge::Vector3 screen_point{100, 200, 8};
    forge::GameObject* inWorld = Emoji::inst->SetEmojie("heart", screen_point, false);
    ASSERT_NE(inWorld, nullptr);
    // Projecting the placed copy back to the screen must give the x and y that were asked for,
    // which checks the conversion without working out the world point by hand.
    forge::Vector3 back = camera.WorldToScreenPoint(inWorld->transform().position());
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, 200, 1e-2f);
}

// Good and bad picks keep separate counters. The calls alternate, yet the good ones run smile,
// heart, star, smile; one shared counter would give them 0, 2, 4 and 6, and so smile, star, heart,
// smile.
TEST_F(Reactions, PicksGoInTurnAndCountRandomPicksToo) {
    for (int i = 0; i < 4; ++i) {
        ReactionsManager::init->EmojyType(true, {float(i), 0, 0});
        ReactionsManager::init->EmojyType(false, {float(i), 0, 0});
    }
    // The newest copy of each pool is the one at the last x.
    auto atX = [&](float x) {
        // Names come out in the order of the list below, not in the order of the picks, and a name
        // is repeated for each of its active copies at this x. The exact float comparison works
        // because the positions are small whole numbers.
        std::vector<std::string> names;
        for (const char* name : {"smile", "heart", "star", "angry", "sad", "skull"})
            for (auto& g : ObjectPooler::Instance->CopiesOf(std::string(name) + "_Emo"))
                if (g->activeSelf() && g->transform().position().x == x) names.push_back(name);
        return names;
    };
    EXPECT_EQ(atX(0), (std::vector<std::string>{"smile", "angry"}));
    EXPECT_EQ(atX(1), (std::vector<std::string>{"heart", "sad"}));
    EXPECT_EQ(atX(2), (std::vector<std::string>{"star", "skull"}));
    // The fourth round wraps to the first entry of both lists. It uses a second copy of each, so
    // those at x = 0 stay where they are.
    EXPECT_EQ(atX(3), (std::vector<std::string>{"smile", "angry"}));

    // Random picks come from the list and advance the in-turn counter as well.
    ReactionsManager::init->RandomChoosing = true;
    for (int i = 0; i < 20; ++i) ReactionsManager::init->EmojyType(true, {100, 0, 0});
    // Twenty picks share three pools of three copies, so older copies are moved again and at most
    // nine can stand here. Which names appear is left to chance, so the test asks only for one or
    // more, all from the good list.
    EXPECT_TRUE(atX(100).size() >= 1);
    for (const std::string& n : atX(100)) EXPECT_TRUE(n == "smile" || n == "heart" || n == "star") << n;
    ReactionsManager::init->RandomChoosing = false;
    // Four picks in turn and twenty random ones have brought the counter to 24. Had the random
    // picks not counted, it would stand at 4 and this pick would be heart.
    ReactionsManager::init->EmojyType(true, {200, 0, 0});
    EXPECT_EQ(atX(200), (std::vector<std::string>{"smile"})) << "the 25th pick: counter 24, entry 24 % 3";
}

TEST_F(Reactions, ACommentReplaysItsSlotAndABadSlotFallsBackToTheFirst) {
    auto& counter = world->Find("Comments")->transform().GetChild(2).gameObject().AddComponent<EnableCounter>();
    // Taken after the counter is attached, so a call to OnEnable made by attaching it is not
    // mistaken for the replay.
    const int before = counter.enabled;
    CommentSystem::Com->Comment("X3", 2);
    EXPECT_EQ(Slot(2), "X3");
    EXPECT_EQ(counter.enabled, before + 1) << "switched off and on again";

    // With two slots left, index 2 is the first one past the end. The text still appears, in slot
    // 0, along with a log line.
    CommentSystem::Com->CommentText.resize(2);
    CommentSystem::Com->Comment("WOW", 2);
    EXPECT_EQ(world->Logs().Count("Text Index Is not Avielable"), 1u);
    EXPECT_EQ(Slot(0), "WOW");
    // A negative index takes the same way out as one that is too large, so both ends of the range
    // have to be checked.
    CommentSystem::Com->Comment("HEY", -1);
    EXPECT_EQ(Slot(0), "HEY");
    EXPECT_EQ(world->Logs().Count("Text Index Is not Avielable"), 2u);
}

TEST_F(Reactions, CommentPicksNeedTheScreenManager) {
    // This scene has no screen manager: picks are counted but nothing is written.
    ReactionsManager::init->CommentType(true, 1);
    EXPECT_EQ(Slot(1), "");
}

// A pick takes the counter modulo the length of its list, so an empty list has to be caught before
// that division.
TEST_F(Reactions, EmptyListsShowNothing) {
    ReactionsManager::init->Com_Emo.GoodEmojy.clear();
    ReactionsManager::init->Com_Emo.BadComments.clear();
    ReactionsManager::init->EmojyType(true, {0, 0, 0});
    ReactionsManager::init->CommentType(false, 0);
    for (const std::string& name : Emoji::inst->Names)
        for (auto& g : ObjectPooler::Instance->CopiesOf(name + "_Emo")) EXPECT_FALSE(g->activeSelf()) << name;
    EXPECT_EQ(Slot(0), "");
}

}  // namespace

// The tag comes from the template's name, not from its file name: Smile and SMILE both become
// smile_Emo, although the second file is called smile2.
TEST(EmojiPools, NamesDifferingOnlyInCaseShareATagAndTheRepeatIsAConfigurationError) {
    ContentFolder folder;
    folder.Write("emoji/Smile.json", R"({"name": "Smile"})");
    folder.Write("emoji/smile2.json", R"({"name": "SMILE"})");
    folder.Write("scenes/s.json", R"({ "objects": [
      { "name": "Pooler", "components": [ { "type": "ObjectPooler" } ] },
      { "name": "Reactions", "components": [ { "type": "Emoji", "EmojiesTemplates": [ "emoji/Smile.json", "emoji/smile2.json" ] } ] } ] })");
    forge::Content content(folder.root);
    forge::World world;
    auto loaded = forge::LoadScene(world, content, "scenes/s");
    ASSERT_TRUE(loaded) << loaded.error;
    // Before the first frame the pools are only listed: a request is a missing tag.
    EXPECT_EQ(Emoji::inst->SetEmojie("smile", {0, 0, 0}), nullptr);
    EXPECT_EQ(world.Logs().Count("Pool With tage smile_Emo doen't exist"), 1u);
    // Two pools at one per frame need two frames, so four are enough.
    world.StepFrames(4);
    // Three copies, not six: the repeated pool adds nothing to the first one's queue.
    EXPECT_EQ(ObjectPooler::Instance->CopiesOf("smile_Emo").size(), 3u);
    // The missing tag logged earlier is in the same log, so a count of one also shows that it is
    // reported below error level, while the repeated tag is an error.
    EXPECT_EQ(world.Logs().LinesAtLeast(forge::LogLevel::Error).size(), 1u);
    EXPECT_NE(Emoji::inst->SetEmojie("Smile", {0, 0, 0}), nullptr);
}

}  // namespace runnertest
