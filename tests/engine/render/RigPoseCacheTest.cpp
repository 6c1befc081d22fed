// Rigs at the same point of the same motion share one worked-out pose. Sharing must never
// change a bone: a pose from the cache is the pose the rig would have computed, to the bit,
// and rigs whose motions differ never share.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/RigPoseCache.h"

using namespace forge;

namespace {

bool SameBits(const RigPoseCache::Pose& a, const RigPoseCache::Pose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(RigPoseCache, GivesEveryKeyItsOwnPoseAcrossSlotsAndRefills) {
    // More keys than slots, so slots are shared and refilled: each read must still be the pose
    // of the key asked for, not of the last key that landed in its slot.
    std::vector<RigPoseCache::Key> keys;
    for (int i = 0; i < 300; ++i) {
        RigPoseCache::Key k;
        k.phase = 0.05f * static_cast<float>(i % 120);
        k.amount = i % 3 == 0 ? 1.0f : 0.5f;
        k.dead = i % 7 == 0 ? 0.4f : 0.0f;
        k.tpose = i % 11 == 0 ? 0.6f : 0.0f;
        k.hop = i % 13 == 0 ? 0.2f : 0.0f;
        k.side = i % 5 == 0 ? -0.7f : 0.0f;
        k.swingDegrees = 38;
        k.backwards = i % 2;
        keys.push_back(k);
    }
    RigPoseCache cache;
    for (int round = 0; round < 2; ++round)
        for (const RigPoseCache::Key& k : keys) EXPECT_TRUE(SameBits(cache.Get(k), RigPoseCache::Compute(k)));
    // A key differing only in its sign of zero is another pose to the cache, never a wrong one.
    RigPoseCache::Key zero, negativeZero;
    negativeZero.side = -0.0f;
    EXPECT_TRUE(SameBits(cache.Get(zero), RigPoseCache::Compute(zero)));
    EXPECT_TRUE(SameBits(cache.Get(negativeZero), RigPoseCache::Compute(negativeZero)));
}

TEST(RigPoseCache, RigsWalkingAlikeShareTheirPoseAndALateStarterDoesNot) {
    World world;
    CharacterRig& a = CharacterRig::Create(world, "A", Color(1, 0, 0, 1));
    CharacterRig& b = CharacterRig::Create(world, "B", Color(1, 0, 0, 1));
    CharacterRig& late = CharacterRig::Create(world, "Late", Color(1, 0, 0, 1));
    a.GetComponent<Animator>()->SetFloat("Speed", 1);
    b.GetComponent<Animator>()->SetFloat("Speed", 1);
    world.StepFrames(7);
    late.GetComponent<Animator>()->SetFloat("Speed", 1);
    const RigPoseCache& cache = RigPoseCache::ForThisThread();
    const uint64_t hits = cache.Hits();
    world.StepFrames(30);
    EXPECT_GE(cache.Hits() - hits, 30u);  // b reads a's pose every frame
    auto bones = [](const CharacterRig& r) {
        return std::vector<Quaternion>{r.legL->localRotation(), r.legR->localRotation(), r.armL->localRotation(),
                                       r.armR->localRotation(), r.hips->localRotation()};
    };
    EXPECT_EQ(bones(a), bones(b));
    EXPECT_EQ(a.hips->localPosition(), b.hips->localPosition());
    EXPECT_NE(bones(a), bones(late));
    EXPECT_NE(a.WalkPhase(), late.WalkPhase());
}

}  // namespace
