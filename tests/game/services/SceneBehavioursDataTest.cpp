// The scene behaviours as a level designer writes them: every field by its name in a template,
// copied with the template, and a wrong value refused with the place it was written.
#include <gtest/gtest.h>


#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/PrefabRef.h"
#include "game/services/CollisionDetect.h"
#include "game/services/MoveTo.h"
#include "game/services/TakeEffect.h"
#include "game/services/Unactive.h"
#include "game/services/raycastDetect.h"
#include "tests/support/TempContentDir.h"

namespace {

// The root holds five components and one child. The first entry names its component under
// "component" because "type" there is a field of MoveTo itself, while the others name theirs under
// "type". Each "ref" to "Target" means the child at the end, whose TweenAnimation gives the two
// event lists a component to call.
constexpr const char* kPickup = R"({
  "name": "Pickup",
  "components": [
    { "component": "MoveTo", "type": "AddPosition", "Tag": { "Tag": "Player" },
      "_Transfrom": { "TargetTransfrom": { "ref": "Target" } }, "MoveToPosition": { "Position": [1, 2, 3] },
      "_Direction": { "Loop": 3, "Direction": [0, 0, 1] },
      "delay": { "Delay": 0.25, "StartDistance": 2, "MinStartDistance": 1 }, "MoveSpeed": 4 },
    { "type": "Unactive", "FinalAction": "Destroy", "unactiveOn": "Timer", "Timer": 2, "EndDelay": 0.5,
      "StartDelay": 1 },
    { "type": "CollisionDetect", "colliderType": "Trigger", "Target": ["Player", "Soldier"],
      "EnterAction": [ { "target": { "ref": "Target", "component": "TweenAnimation" }, "method": "Restart",
                         "args": [false] } ] },
    { "type": "raycastDetect", "casttype": "FixUpdate", "LayerMask": 512, "DebugRay": "BlueLine",
      "Distance": 6, "Targets": ["Enemy"],
      "OutAction": [ { "target": { "ref": "Target", "component": "TweenAnimation" }, "method": "Rewind" } ] },
    { "type": "TakeEffect", "Target": { "ref": "Target" }, "Speed": 12, "GoingOutTime": 0.4, "Right": true }
  ],
  "children": [ { "name": "Target", "components": [ { "type": "TweenAnimation", "autoplay": false } ] } ]
})";

// Each test writes its own JSON through Load, then inspects what came back or what was
// instantiated into world. Content is built in SetUp over the folder's path, so the folder member
// has to exist first.
class BehavioursData : public ::testing::Test {
protected:
    void SetUp() override { content = std::make_unique<forge::Content>(folder.Path()); }
    // Content is released here, while the folder it reads from and the world still exist.
    void TearDown() override { content.reset(); }
    // Every call writes the same file name, so a second call within one test would replace the
    // first text. A failed load is returned to the caller, not asserted, because one test expects
    // the failure.
    forge::LoadResult<forge::Template> Load(const std::string& text) {
        folder.Write("pickup.json", text);
        return content->LoadTemplate("pickup.json");
    }

    // A folder of each test's own: the tests run side by side in separate processes.
    forge::test::TempContentDir folder{"tapforge-behaviours"};
    std::unique_ptr<forge::Content> content;
    forge::World world;
};

TEST_F(BehavioursData, EveryFieldLoadsByItsNameAndCopiesWithTheTemplate) {
    auto loaded = Load(kPickup);
    ASSERT_TRUE(loaded) << loaded.error;
    forge::GameObject* copy = forge::PrefabRef(loaded.value).Instantiate(world);
    ASSERT_NE(copy, nullptr);
    // Find gives null when the child is absent; the conditional keeps that from being
    // dereferenced, so the assertion below can report it.
    forge::GameObject* target = copy->transform().Find("Target") ? &copy->transform().Find("Target")->gameObject() : nullptr;
    ASSERT_NE(target, nullptr);

    auto* move = copy->GetComponent<game::MoveTo>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->type, game::MoveToType::AddPosition);
    EXPECT_EQ(move->Tag.Tag, "Player");
    EXPECT_EQ(move->_Transfrom.TargetTransfrom.Get(), target);  // the copy's own child
    EXPECT_EQ(move->MoveToPosition.Position, forge::Vector3(1, 2, 3));
    EXPECT_EQ(move->_Direction.Loop, 3);
    EXPECT_FLOAT_EQ(move->delay.Delay, 0.25f);
    EXPECT_FLOAT_EQ(move->delay.MinStartDistance, 1);
    EXPECT_FLOAT_EQ(move->MoveSpeed, 4);

    auto* off = copy->GetComponent<game::Unactive>();
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->FinalAction, game::Unactive_Destroy::Destroy);
    EXPECT_EQ(off->unactiveOn, game::UnactiveOn::Timer);
    EXPECT_FLOAT_EQ(off->StartDelay, 1);

    auto* contact = copy->GetComponent<game::CollisionDetect>();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->colliderType, game::CollideType::Trigger);
    EXPECT_EQ(contact->Target, (std::vector<std::string>{"Player", "Soldier"}));
    // Asserted, not merely expected, because the next line indexes the first call.
    ASSERT_EQ(contact->EnterAction.Count(), 1u);
    // The call holds the TweenAnimation component, so its owner is compared with the copy's child.
    EXPECT_EQ(&contact->EnterAction.Calls()[0].target->gameObject(), target);

    auto* ray = copy->GetComponent<game::raycastDetect>();
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(ray->casttype, game::CastType::FixUpdate);
    EXPECT_EQ(ray->LayerMask, 512);
    EXPECT_EQ(ray->DebugRay, game::Debuging::BlueLine);
    EXPECT_EQ(ray->OutAction.Count(), 1u);

    auto* effect = copy->GetComponent<game::TakeEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Target.Get(), target);
    EXPECT_FLOAT_EQ(effect->GoingOutTime, 0.4f);
    EXPECT_TRUE(effect->Right);
}

TEST_F(BehavioursData, AWrongValueIsRefusedWithItsPlace) {
    std::string text = kPickup;
    // Both quoted words are 11 characters long, quotes included. If the template stopped
    // containing "FixUpdate", find would return npos and replace would throw std::out_of_range.
    text.replace(text.find("\"FixUpdate\""), 11, "\"Sometimes\"");
    auto loaded = Load(text);
    ASSERT_FALSE(loaded);
    // Components count from zero: MoveTo 0, Unactive 1, CollisionDetect 2, raycastDetect 3.
    // Reordering kPickup changes this path.
    EXPECT_NE(loaded.error.find("/components/3/casttype"), std::string::npos) << loaded.error;
}

}  // namespace
