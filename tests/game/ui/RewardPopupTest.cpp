/*
 * Runs the gift popup from scenes and prefabs written as JSON into a content folder. ShowGift
 * shows the box first, the prize and controls follow when the box has opened, and Collect sends
 * the answer to a method by name and closes the popup shortly after. The waits are counted in
 * world time, so the checks stand just before and just after each change. The fixture needs Build
 * before anything else, because it loads the scene and fills the popup pointer. The last two tests
 * use folders of their own for popups that a level makes and for gifts that can be taken once.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/RunnerFixture.h"
#include "game/ui/GiftScript.h"
#include "game/ui/ShowGiftSystem.h"
#include "game/ui/GiftOffer.h"
#include "game/core/Progress.h"
#include "engine/store/SavedValues.h"

using game::GiftScript;

namespace runnertest {

// Hears the popup's answer by the message name it was given.
class PrizeAnswer : public forge::Component {
public:
    // Keeps every answer in order, so a repeated or unexpected call shows up as an extra entry.
    std::vector<bool> answers;
    void Answer(bool taken) { answers.push_back(taken); }
    template <class V>
    void Reflect(V& v) {
        // This string must match the message name that the tests hand to ShowGift.
        v.Method("Answer", &PrizeAnswer::Answer);
    }
};
FORGE_COMPONENT(PrizeAnswer);

namespace {

// This is a printf format: the single %s lies inside the GiftScript fields, so added text must
// begin with a comma, and any other percent sign would have to be doubled. References are paths
// below the popup's root. PrizeAnswer sits on the same object as GiftScript, where the tests
// expect the answer to arrive. The holder's tween grows it from 0.01 to 1 in 0.3 seconds and is
// played backwards on closing.
constexpr const char* kPopup = R"({ "name": "Popup", "components": [
    { "type": "GiftScript", "MainPrizeHolder": { "ref": "Holder" }, "ObjectHolder": { "ref": "Holder/Place", "component": "Transform" },
      "Prize_Light_Effect": { "ref": "Holder/Light" }, "GiftBox": { "ref": "Holder/Box", "component": "Animator" },
      "Canv": { "ref": "Holder/Canv" }, "Title": { "ref": "Holder/Canv/Title", "component": "Text" },
      "Confitty": { "ref": "Holder/Sparkles", "component": "ParticleSystem" },
      "MainAnimation": { "ref": "Holder", "component": "TweenAnimation" }%s },
    { "type": "PrizeAnswer" }, { "type": "ShowGiftSystem" } ],
  "children": [ { "name": "Holder", "components": [ { "type": "TweenAnimation", "animationType": "Scale", "useFrom": true,
                   "from": [0.01, 0.01, 0.01], "to": [1, 1, 1], "duration": 0.3 } ],
    "children": [ { "name": "Light" }, { "name": "Box", "components": [ { "type": "Animator" } ] }, { "name": "Place" },
                  { "name": "Sparkles", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "emissionRate": 0,
                                                          "looping": false, "bursts": [ { "time": 0, "count": 20 } ] } ] },
                  { "name": "Canv", "children": [ { "name": "Title", "components": [ { "type": "Text" } ] } ] } ] } ] })";

class RewardPopup : public ::testing::Test {
protected:
    // It must return void, because the ASSERT macros inside it leave the function with a plain
    // return.
    void Build(const std::string& giftFields = "") {
        char popup[4096];
        // Text beyond the buffer would be cut off, leaving broken JSON that the load check below
        // would report.
        std::snprintf(popup, sizeof popup, kPopup, giftFields.c_str());
        folder.Write("popup.json", popup);
        // A prize whose drawing sits off its own origin, with a body that would fall.
        folder.Write("crown.json", R"({ "name": "Crown", "scale": 2, "components": [ { "type": "Rigidbody" } ],
            "children": [ { "name": "Gem", "position": [0.5, 1, 0.25], "components": [ { "type": "MeshRenderer", "mesh": "Cube" } ] } ] })");
        // Has neither a renderer nor a body, for the path where there is no drawing to measure.
        // Its scale of 2 shows whether a prize's own scale is kept.
        folder.Write("ghost.json", R"({ "name": "Ghost", "scale": 2 })");
        folder.Write("scenes/s.json", R"({ "objects": [
            { "name": "Rig", "components": [ { "type": "CameraManager", "camControl": { "MainCam": { "ref": "Rig/Cam", "component": "Camera" } } } ],
              "children": [ { "name": "Cam", "position": [0, 5, -5], "components": [ { "type": "Camera" } ] } ] },
            { "prefab": "popup.json", "name": "Popup" } ] })");
        content = std::make_unique<forge::Content>(folder.root);
        auto loaded = forge::LoadScene(world, *content, "scenes/s");
        ASSERT_TRUE(loaded) << loaded.error;
        world.Step();
        popup_ = GiftScript::init.Get();
        ASSERT_NE(popup_, nullptr);
    }
    forge::PrefabRef Prefab(const std::string& file) {
        auto t = content->LoadTemplate(file);
        // EXPECT and not ASSERT, since this function returns a value.
        EXPECT_TRUE(t) << t.error;
        return forge::PrefabRef(t.value);
    }
    // The path starts below the popup and also reaches inactive parts, which the tests rely on
    // when they check what is hidden. The result is used without a null check, so the path must
    // exist.
    forge::GameObject& Part(const std::string& path) { return world.Find("Popup")->transform().Find(path)->gameObject(); }
    forge::Transform& Place() { return Part("Holder/Place").transform(); }

    // The order matters: content is built from the folder's root, and the world, declared after
    // both, is destroyed before them.
    ContentFolder folder;
    std::unique_ptr<forge::Content> content;
    forge::World world;
    GiftScript* popup_ = nullptr;
};

TEST_F(RewardPopup, TheBoxOpensThenThePrizeShowsCentredWithLightConfettiAndControls) {
    Build();
    // The last argument is a factor on the prize's own scale. No step follows, so the checks below
    // see only what ShowGift does at once.
    popup_->ShowGift(Prefab("crown.json"), "Answer", "New crown", 1.5f);
    EXPECT_TRUE(Part("Holder").activeSelf());
    EXPECT_TRUE(Part("Holder/Box").activeSelf());
    EXPECT_FALSE(Part("Holder/Canv").activeSelf());
    EXPECT_FALSE(Part("Holder/Light").activeSelf());
    EXPECT_TRUE(Part("Holder/Box").GetComponent<forge::Animator>()->GetTrigger("Play"));
    // The popup puts the title in capitals.
    EXPECT_EQ(Part("Holder/Canv/Title").GetComponent<forge::Text>()->text, "NEW CROWN");
    EXPECT_EQ(popup_->CallBackMessage(), "Answer");

    world.StepSeconds(1.9f);
    EXPECT_EQ(Place().childCount(), 0u) << "the box takes two seconds to open";
    // The total is now 2.05 seconds, just past the opening and still before the box is hidden at
    // about 2.25.
    world.StepSeconds(0.15f);
    ASSERT_EQ(Place().childCount(), 1u);
    forge::Transform& crown = Place().GetChild(0);
    // Moved so its drawing is centred over the holder, keeping the height it got.
    EXPECT_FLOAT_EQ(crown.localPosition().x, 0);
    EXPECT_FLOAT_EQ(crown.localPosition().z, 0);
    // The gem lies at (0.5, 1, 0.25) under a scale of 2, so it is (1, 2, 0.5) away from the
    // prize's origin. The negated offset is what gets logged, and only its height stays in the
    // local position. The value is -2 and not -3, so it is measured before the factor of 1.5 is
    // applied.
    EXPECT_NEAR(crown.localPosition().y, -2.0f, 1e-4f);
    EXPECT_NEAR(crown.localScale().x, 3.0f, 1e-5f) << "its own scale times the caller's factor";
    auto* body = crown.gameObject().GetComponent<forge::Rigidbody>();
    // Physics must neither move the prize nor pull it down while it is on show.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(world.Logs().Count("dist si (-1.00, -2.00, -0.50)"), 1u);
    EXPECT_TRUE(Part("Holder/Light").activeSelf());
    EXPECT_TRUE(Part("Holder/Canv").activeSelf());
    EXPECT_TRUE(Part("Holder/Sparkles").GetComponent<forge::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(Part("Holder/Box").activeSelf()) << "the box goes a quarter second later";
    world.StepSeconds(0.3f);
    EXPECT_FALSE(Part("Holder/Box").activeSelf());
}

TEST_F(RewardPopup, ASecondPrizeReplacesTheFirstAndAFixedScaleWins) {
    // The fields start with a comma because they are inserted after the last field of GiftScript.
    Build(R"(, "UseFixScale": true, "ScaleAdjustment": 0.5)");
    popup_->ShowGift(Prefab("crown.json"), "Answer", "one", 4);
    // Long enough for the first prize to be out and its box gone before the second is asked for.
    world.StepSeconds(2.5f);
    popup_->ShowGift(Prefab("ghost.json"), "Answer", "two", 4);
    world.StepSeconds(2.5f);
    // The crown must be removed before the ghost is placed, or there would be two children.
    ASSERT_EQ(Place().childCount(), 1u);
    forge::Transform& ghost = Place().GetChild(0);
    EXPECT_EQ(ghost.gameObject().name, "Ghost");
    // Without a renderer the prize keeps its zeroed place and is only scaled.
    EXPECT_EQ(ghost.localPosition(), forge::Vector3(0));
    // 2 × 0.5 = 1; the caller's factor of 4 would have given 8.
    EXPECT_NEAR(ghost.localScale().x, 1.0f, 1e-5f);
    // The one line is the crown's. A prize without a renderer logs no offset.
    EXPECT_EQ(world.Logs().Count("dist si (-1.00, -2.00, -0.50)"), 1u);
}

TEST_F(RewardPopup, TheAnswerGoesBackByNameAndThePopupCloses) {
    Build();
    auto* answer = world.Find("Popup")->GetComponent<PrizeAnswer>();
    popup_->ShowGift(Prefab("ghost.json"), "Answer", "t", 1);
    world.StepSeconds(2.5f);
    // The answer is delivered and the controls and light are hidden inside this call. The holder
    // stays active for its closing animation.
    popup_->Collect(true);
    EXPECT_EQ(answer->answers, std::vector<bool>{true});
    EXPECT_FALSE(Part("Holder/Canv").activeSelf());
    EXPECT_FALSE(Part("Holder/Light").activeSelf());
    world.StepSeconds(0.45f);
    EXPECT_TRUE(Part("Holder").activeSelf());
    EXPECT_LT(Part("Holder").transform().localScale().x, 0.5f) << "its entry played backwards";
    // This brings the total to 0.55 seconds after Collect, so the holder is switched off between
    // 0.45 and 0.55.
    world.StepSeconds(0.1f);
    EXPECT_FALSE(Part("Holder").activeSelf());

    // A message nobody receives is dropped without a word; the popup still closes.
    popup_->ShowGift(Prefab("ghost.json"), "NobodyListens", "t", 1);
    world.StepSeconds(2.5f);
    popup_->Collect(false);
    // Still the one entry from before: the unknown name did not fall back to the Answer method.
    EXPECT_EQ(answer->answers, std::vector<bool>{true});
    EXPECT_TRUE(world.Logs().LinesAtLeast(forge::LogLevel::Warning).empty());
    world.StepSeconds(0.6f);
    EXPECT_FALSE(Part("Holder").activeSelf());

    world.Find("Popup")->GetComponent<game::ShowGiftSystem>()->ShowedPrizeOpened(false);
    // The count looks for the exact text, including its double space and the capital in False.
    EXPECT_EQ(world.Logs().Count("The Prize been  Opened =False"), 1u);
}

TEST(RewardPopupMaking, ALevelThatWantsAGiftMakesThePopupUnderTheCameraAndTakesItAlong) {
    ContentFolder folder;
    // Only the holder is set here, so closing at the start must manage without the box, title,
    // light and tween.
    folder.Write("popup.json", R"({ "name": "Popup", "components": [ { "type": "GiftScript", "AutoClose": true,
        "MainPrizeHolder": { "ref": "Holder" } } ], "children": [ { "name": "Holder" } ] })");
    folder.Write("scenes/s.json", R"({ "objects": [
        { "name": "Rig", "components": [ { "type": "CameraManager", "camControl": { "MainCam": { "ref": "Rig/Cam", "component": "Camera" } } } ],
          "children": [ { "name": "Cam", "components": [ { "type": "Camera" } ] } ] },
        { "name": "Level", "components": [ { "type": "ShowGiftSystem", "prizeSystem": { "UseGift": true, "GiftTemplate": "popup.json" } } ] },
        { "name": "Plain", "components": [ { "type": "ShowGiftSystem", "prizeSystem": { "UseGift": false, "GiftTemplate": "popup.json" } } ] } ] })");
    forge::Content content(folder.root);
    forge::World world;
    ASSERT_TRUE(forge::LoadScene(world, content, "scenes/s"));
    world.Step();
    // The camera that the rig's CameraManager refers to; the new popup hangs there and not under
    // the level that asked for it.
    forge::Transform& cam = world.Find("Rig")->transform().GetChild(0);
    ASSERT_EQ(cam.childCount(), 1u) << "one popup: only the level that wants it makes one";
    forge::GameObject& popup = cam.GetChild(0).gameObject();
    EXPECT_FALSE(popup.transform().GetChild(0).gameObject().activeSelf()) << "AutoClose hides it at once";
    // The popup is no child of Level, so it would outlive it unless the level's component removed
    // it as well. The step gives that removal a frame to finish.
    world.Destroy(*world.Find("Level"));
    world.Step();
    EXPECT_EQ(cam.childCount(), 0u);
}

}  // namespace
}  // namespace runnertest

namespace runnertest {
namespace {

TEST(OnceOnlyGift, IsOfferedUntilAnsweredThenStaysClosedAndPaysOnce) {
    ContentFolder folder;
    folder.Write("ghost.json", R"({ "name": "Ghost" })");
    // GiftOffer shares the object with GiftScript, and its OnceKey names the saved value that
    // remembers the answer. The box time of 0.5 lets a wait of one second cover the whole opening.
    folder.Write("popup.json", R"({ "name": "Popup", "components": [
        { "type": "GiftScript", "MainPrizeHolder": { "ref": "Holder" }, "ObjectHolder": { "ref": "Holder", "component": "Transform" },
          "BoxAnimationTime": 0.5 },
        { "type": "GiftOffer", "Prize": "ghost.json", "RewardMoney": 50, "OnceKey": "GiftOnce" } ],
      "children": [ { "name": "Holder" } ] })");
    forge::Content content(folder.root);
    forge::World world;
    auto prefab = content.LoadTemplate("popup.json");
    ASSERT_TRUE(prefab) << prefab.error;
    // Each call makes a fresh popup in the same world, so only the saved value can tell the second
    // one that the gift is gone.
    auto make = [&] { return prefab.value->Instantiate(world).GetComponent<GiftScript>(); };

    GiftScript* first = make();
    // Nothing here calls Offer; the popup has to open by itself within this second.
    world.StepSeconds(1);
    EXPECT_TRUE(first->MainPrizeHolder->activeSelf());
    EXPECT_EQ(first->CallBackMessage(), "PrizeTaken");
    // The answer reaches GiftOffer as PrizeTaken, which pays the 50 and saves 1 under the key.
    first->Collect(true);
    EXPECT_EQ(game::Progress::Money, 50);
    EXPECT_EQ(forge::Prefs::GetInt("GiftOnce"), 1);

    // Made again (the level played again): closed, and nothing more to take.
    GiftScript* second = make();
    world.Step();
    EXPECT_FALSE(second->MainPrizeHolder->activeSelf());
    // These calls go past the popup's own controls, so GiftOffer itself must refuse a gift already
    // taken. A second payment would make the total 100.
    second->gameObject().GetComponent<game::GiftOffer>()->Offer();
    second->gameObject().GetComponent<game::GiftOffer>()->PrizeTaken(true);
    // Waits longer than the opening takes, so a popup that opened late would be noticed.
    world.StepSeconds(1);
    EXPECT_FALSE(second->MainPrizeHolder->activeSelf());
    EXPECT_EQ(game::Progress::Money, 50);
}

}  // namespace
}  // namespace runnertest
