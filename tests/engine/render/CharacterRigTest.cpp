/*
 * Drives a character rig through the parameters of its Animator and checks the pose that results,
 * with no window or drawing. Tests set parameters, step the World so the rig can ease into the
 * pose, then read bone transforms, the skinned bounds or the rig's own progress values. Reading
 * before enough frames have passed would catch a pose halfway. Later tests cover how the rig gets
 * its bones: built by itself, copied with its object, or found among those a template already
 * made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace forge;

namespace {

// Members are initialised in the order they are declared, and each needs the one before: the rig
// is created in the World, and the Animator is fetched from the rig's object.
class Rig : public ::testing::Test {
protected:
    World world;
    CharacterRig& rig = CharacterRig::Create(world, "Soldier", Color(0.2f, 0.45f, 1, 1));
    Animator& anim = *rig.gameObject().GetComponent<Animator>();

    // The point 0.3 below the arm's pivot stands for the hand. Its world z grows as the arm swings
    // forward, because the rig faces +z.
    float HandForwardReach() const { return rig.armL->TransformPoint({0, -0.3f, 0}).z; }
    // World height of the highest point of the skin, about 1.05 when standing and much lower when
    // lying down.
    float Top() const { return rig.gameObject().GetComponent<SkinnedMeshRenderer>()->bounds().max().y; }
};

TEST_F(Rig, IsAboutOneUnitTallStandingOnTheGroundWithAShadow) {
    Bounds b = rig.gameObject().GetComponent<SkinnedMeshRenderer>()->bounds();
    EXPECT_NEAR(b.min().y, 0.0f, 0.02f);
    EXPECT_NEAR(b.max().y, 1.05f, 0.08f);
    EXPECT_NE(rig.gameObject().GetComponent<BlobShadow>(), nullptr);
    EXPECT_EQ(rig.gameObject().GetComponent<SkinnedMeshRenderer>()->parts.size(), 6u);
    ASSERT_TRUE(rig.weaponSlot);
    EXPECT_TRUE(rig.weaponSlot->IsChildOf(*rig.armR));
}

TEST_F(Rig, WalksFromSpeedSwingingArmsAndLegsInOppositePhase) {
    world.StepFrames(10);
    // Taken after a few frames, so it is the idle pose that the arm must come back to at the end.
    float still = HandForwardReach();
    anim.SetFloat("Speed", 1);
    float lowest = 1e9f, highest = -1e9f;
    bool opposite = true;
    for (int i = 0; i < 90; ++i) {
        world.Step();
        float l = rig.legL->localRotation().x, r = rig.legR->localRotation().x;
        // The x part of these quaternions has the sign of the swing, so opposite legs give a
        // negative product: 0.2 and -0.2 make -0.04. Angles near zero are left out, since both
        // legs pass through there and the signs mean little.
        if (std::abs(l) > 0.05f && l * r >= 0) opposite = false;
        lowest = std::min(lowest, HandForwardReach());
        highest = std::max(highest, HandForwardReach());
    }
    EXPECT_TRUE(opposite);
    EXPECT_GT(highest - lowest, 0.2f);  // hands travel forward and back
    anim.SetFloat("Speed", 0);
    world.StepFrames(60);
    EXPECT_NEAR(HandForwardReach(), still, 0.01f);  // and settle when it stops
}

TEST_F(Rig, TheCommandersDirectionParametersAlsoMakeItWalk) {
    anim.SetFloat("X Direction", 0.6f);
    anim.SetFloat("Y Direction", 0.8f);
    world.StepFrames(30);
    // Absolute values are added because the legs swing in opposite directions and a plain sum
    // would cancel out.
    EXPECT_GT(std::abs(rig.legL->localRotation().x) + std::abs(rig.legR->localRotation().x), 0.02f);
}

TEST_F(Rig, TheDeadLieFlatOnTheGround) {
    anim.SetBool("Dead", true);
    world.StepFrames(60);
    // The fall is eased over several frames; sixty are enough for it to reach 1, and the same
    // number brings the rig upright again below.
    EXPECT_NEAR(rig.DeadAmount(), 1.0f, 1e-5f);
    EXPECT_LT(Top(), 0.35f);
    EXPECT_LT(rig.head->position().y, 0.3f);
    anim.SetBool("Dead", false);
    world.StepFrames(60);
    EXPECT_GT(Top(), 0.95f);
}

TEST_F(Rig, FollowsItsParametersWhenTheListIsRewrittenOrTheAnimatorReplaced) {
    anim.SetFloat("Speed", 0);
    anim.SetBool("Dead", false);
    // Lets the rig read its parameters in the first order before the list changes, so that any
    // remembered positions would be out of date.
    world.StepFrames(5);
    // Same length, other order: the rig must still read "Dead" as Dead, not as Speed.
    anim.SetParameters({{"Dead", AnimatorParameterType::Bool, 0, 0, true}, {"Speed", AnimatorParameterType::Float, 0}});
    world.StepFrames(60);
    EXPECT_NEAR(rig.DeadAmount(), 1.0f, 1e-5f);
    // Were the parameters still read by their old positions, the true value of Dead would arrive
    // as Speed and start the walk.
    EXPECT_EQ(rig.WalkPhase(), 0.0f);

    // Another object's Animator takes over: its parameters drive the pose from then on.
    Animator& other = world.CreateGameObject("Commander").AddComponent<Animator>();
    rig.animator = Ref<Animator>(&other);
    world.StepFrames(60);
    // Nothing has been set on the new Animator, so a missing Dead counts as false and the rig gets
    // up.
    EXPECT_NEAR(rig.DeadAmount(), 0.0f, 1e-5f);
    other.SetFloat("Speed", 1);
    world.StepFrames(10);
    EXPECT_GT(rig.WalkPhase(), 0.0f);
}

TEST_F(Rig, TPoseHoldsTheArmsOutToTheSides) {
    anim.SetBool("Tpos", true);
    anim.SetFloat("Speed", 1);  // ignored while in the T pose
    world.StepFrames(30);
    Vector3 leftHand = rig.armL->TransformPoint({0, -0.3f, 0});
    Vector3 rightHand = rig.armR->TransformPoint({0, -0.3f, 0});
    // With the arm level the hand is as high as the shoulder and close to 0.3 out to the side, so
    // 0.25 leaves a little slack. The left side is towards -x.
    EXPECT_NEAR(leftHand.y, rig.armL->position().y, 0.02f);
    EXPECT_LT(leftHand.x, rig.armL->position().x - 0.25f);
    EXPECT_GT(rightHand.x, rig.armR->position().x + 0.25f);
}

TEST_F(Rig, AJumpTriggerHopsOnce) {
    world.StepFrames(5);
    float ground = rig.hips->position().y;
    anim.SetTrigger("jump");
    // Thirteen frames land in the middle of the hop. The trigger is used up by then, which is why
    // the hips are back on the ground later and stay there.
    world.StepFrames(13);
    EXPECT_GT(rig.hips->position().y, ground + 0.2f);
    EXPECT_FALSE(anim.GetTrigger("jump"));
    world.StepFrames(30);
    EXPECT_NEAR(rig.hips->position().y, ground, 1e-4f);
}

// A rig that has come to rest stops reading its parameters until its Animator changes; every
// kind of change must still wake it, and being switched off and on poses it afresh.
TEST_F(Rig, ARestingRigWakesForEveryChange) {
    // One change to a resting rig: apply makes it and shows tells whether the pose has followed.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::function<bool()> shows;  // after 60 more frames
    };
    // The first sixty frames bring the rig to rest, so the first case already starts from a
    // sleeping rig, and the arm rotation kept here is the one the last case must restore.
    const Quaternion restingArm = [&] {
        world.StepFrames(60);
        return rig.armL->localRotation();
    }();
    float ground = rig.hips->position().y;
    // Highest the hips have been, updated in every frame of the loop below. The hop case sets it
    // back to ground before it starts, so that earlier movement cannot count as a hop.
    float highest = ground;
    // The order matters, as each case starts from the state left by the one before: stopping needs
    // the walk and standing up needs the fall.
    const Case cases[] = {
        {"walking", [&] { anim.SetFloat("Speed", 1); }, [&] { return rig.WalkPhase() > 0; }},
        {"stopping", [&] { anim.SetFloat("Speed", 0); }, [&] { return rig.legL->localRotation() == rig.legR->localRotation(); }},
        {"falling", [&] { anim.SetBool("Dead", true); }, [&] { return rig.DeadAmount() == 1; }},
        {"standing up", [&] { anim.SetBool("Dead", false); }, [&] { return rig.DeadAmount() == 0; }},
        {"a hop", [&] { anim.SetTrigger("jump"); highest = ground; }, [&] { return highest > ground + 0.2f; }},
        {"a list replaced", [&] { anim.SetParameters({{"Tpos", AnimatorParameterType::Bool, 0, 0, true}}); },
         [&] { return Angle(rig.armL->localRotation(), restingArm) > 60; }},
        {"a bone turned from outside, then off and on",
         [&] {
             // Clearing the list ends the T pose, and the frames after it let the rig rest again.
             // Turning the bone directly does not touch the Animator, so it is switching the
             // object off and on that has to restore the pose.
             anim.SetParameters({});
             world.StepFrames(60);
             rig.armL->SetLocalRotation(AngleAxis(90, Vec3::right));
             rig.gameObject().SetActive(false);
             rig.gameObject().SetActive(true);
         },
         [&] { return rig.armL->localRotation() == restingArm; }},
    };
    for (const Case& c : cases) {
        c.apply();
        for (int i = 0; i < 60; ++i) {
            world.Step();
            // Sampled in every frame because a hop is over well before the sixty frames end.
            highest = std::max(highest, rig.hips->position().y);
        }
        EXPECT_TRUE(c.shows()) << c.change;
    }
}

TEST_F(Rig, ACopyKeepsOneSetOfBonesAndPosesItsOwn) {
    GameObject& copy = world.Instantiate(rig.gameObject());
    auto* copyRig = copy.GetComponent<CharacterRig>();
    ASSERT_NE(copyRig, nullptr);
    EXPECT_EQ(copy.transform().childCount(), 1u);  // one Hips, no second skeleton
    ASSERT_TRUE(copyRig->hips);
    // The copied rig has to point at the copied bones. If it kept the original's, both characters
    // would move together, which the fall below would show.
    EXPECT_TRUE(copyRig->hips->IsChildOf(copy.transform()));
    auto* skin = copy.GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(skin->parts.size(), 6u);
    EXPECT_TRUE(skin->parts[0].bone->IsChildOf(copy.transform()));
    EXPECT_EQ(copy.GetComponents<BlobShadow>().size(), 1u);

    copy.GetComponent<Animator>()->SetBool("Dead", true);
    world.StepFrames(60);
    EXPECT_LT(copyRig->head->position().y, 0.3f);
    EXPECT_GT(rig.head->position().y, 0.8f);
}

TEST(RigFromData, UsesTheBonesATemplateDeclaresAndPlacesThem) {
    World world;
    // As a loader builds it: the bones a hat hangs on, all at the origin, then the components.
    GameObject& root = world.CreateConstructing("Commander", nullptr, true);
    // The names matter: the rig takes these objects as its hips and head instead of building its
    // own.
    GameObject& hips = world.CreateConstructing("Hips", &root.transform(), true);
    GameObject& headBone = world.CreateConstructing("Head", &hips.transform(), true);
    GameObject& slot = world.CreateConstructing("HatSlot", &headBone.transform(), true);
    GameObject& hatObject = world.CreateConstructing("Hat", &slot.transform(), true);
    hatObject.AddComponent<MeshRenderer>(MeshKind::Cylinder);
    root.AddComponent<CharacterRig>();
    // Called once the whole tree and its components are in place, so the rig meets the declared
    // bones when it sets itself up.
    world.FinishConstruction(root);

    auto* rig = root.GetComponent<CharacterRig>();
    EXPECT_EQ(rig->hips.Get(), &hips.transform());
    EXPECT_EQ(rig->head.Get(), &headBone.transform());
    EXPECT_EQ(hips.transform().childCount(), 5u);  // its Head plus the built arms and legs
    EXPECT_EQ(slot.transform().childCount(), 1u);  // no second hat
    EXPECT_GT(headBone.transform().position().y, 0.8f);
    // Everything began at the origin, so the hat gets its height only by hanging under the head
    // bone that the rig has moved.
    EXPECT_GT(hatObject.transform().position().y, headBone.transform().position().y);
}

TEST(RigWithoutAnimator, StandsStill) {
    World world;
    GameObject& g = world.CreateGameObject("Statue");
    auto& rig = g.AddComponent<CharacterRig>();
    world.StepFrames(30);
    EXPECT_EQ(rig.WalkPhase(), 0.0f);
    // The bones are built even without an Animator; there are just no parameters to move them.
    ASSERT_TRUE(rig.legL);
    EXPECT_NEAR(rig.legL->localRotation().x, 0.0f, 1e-6f);
}

}  // namespace
