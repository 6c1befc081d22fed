#pragma once
#include "engine/anim/AnimatorParameterIds.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/RigPoseCache.h"

namespace forge {

class SkinnedMeshRenderer;

// A character about one unit tall built from primitives and posed in code: a capsule body, a
// sphere head, small capsule arms and legs, an optional dark hat and a slot for a weapon in the
// right hand. The character faces its object's +z.
//
// The bones are child objects, so data can reach them by path and copies keep them:
//     Hips ─ Head ─ HatSlot (─ Hat)
//          ├ ArmL, ArmR ─ WeaponSlot
//          └ LegL, LegR
// A SkinnedMeshRenderer on the rig's object draws them all with one material (the team colour).
// On Awake the rig finds its bones by name, or builds the missing ones when `buildParts` is set,
// puts each at its place in the skeleton, and fills the renderer's parts when it has none.
// A template may declare the bone objects itself to attach things to them, e.g. a hat object
// under Hips/Head/HatSlot that game code shows and hides.
//
// Each frame (after LateUpdate code has set the parameters) the pose follows the Animator on
// this object or a parent:
//   "Speed", or the length of ("X Direction", "Y Direction") when that is larger: walk cycle,
//       arms and legs swing in opposite phase and the body bobs, more as the speed nears 1;
//   "X Direction", "Y Direction": the body leans into the direction of travel;
//   "Tpos": arms straight out to the sides, no walking;
//   "Dead": falls onto its back and lies flat on the ground;
//   trigger "jump": a short hop.
// Without an Animator the character stands still.
class CharacterRig : public Component {
public:
    float walkCadence = 1.7f;   // full walk cycles per second at speed 1
    float swingDegrees = 38;    // how far legs swing at full speed
    bool buildParts = true;
    bool hat = false;           // build a hat on HatSlot
    bool blobShadow = true;     // add a BlobShadow when the object has none
    Ref<Animator> animator;     // found on this object or a parent when empty

    Ref<Transform> hips, head, armL, armR, legL, legR, hatSlot, weaponSlot;

    // Adds a complete character under `parent`: the rig, its renderer (coloured `color`), an
    // Animator and bones, ready to walk.
    static CharacterRig& Create(World& world, const std::string& name, const Color& color, Transform* parent = nullptr,
                                bool withHat = false);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    // Poses the bones for `dt` seconds of animation (LateUpdate calls it with the frame's time).
    void Pose(float dt);
    // The farthest `node`, a node below this rig's object, can be from its parent in any pose:
    // its offset, except for the hips, which a stride lowers and a hop lifts. The pose turns
    // every other bone in place.
    float ReachStep(const Transform& node) const;
    float WalkPhase() const { return phase; }
    float DeadAmount() const { return dead; }

    template <class V>
    void Reflect(V& v) {
        posed = resting = false;  // a visitor may set other bones or settings
        v("walkCadence", walkCadence);
        v("swingDegrees", swingDegrees);
        v("buildParts", buildParts);
        v("hat", hat);
        v("blobShadow", blobShadow);
        v("animator", animator);
        v("hips", hips);
        v("head", head);
        v("armL", armL);
        v("armR", armR);
        v("legL", legL);
        v("legR", legR);
        v("hatSlot", hatSlot);
        v("weaponSlot", weaponSlot);
    }

private:
    void FindOrBuildBones();
    void FillRenderer(SkinnedMeshRenderer& skin);
    void BoundRenderer(SkinnedMeshRenderer& skin) const;

    // The parameters a pose reads, in the order of `parameterIds`.
    enum Parameter { kXDirection, kYDirection, kSpeed, kDead, kTpos, kJump };
    AnimatorParameterIds<6> parameterIds{{"X Direction", "Y Direction", "Speed", "Dead", "Tpos", "jump"}};

    float phase = 0;
    float amount = 0;  // how much of the walk is shown, eased towards the speed
    float dead = 0;    // 0 standing, 1 lying flat
    float tpose = 0;
    float hop = 0;     // seconds left of a hop
    // The key the bones were last set from; forgotten on enabling and waking and whenever the
    // rig's fields are visited, so the next pose sets the bones again.
    RigPoseCache::Key posedKey;
    bool posed = false;
    // The Animator's stamps the parameters were last read under, and what was read: while both
    // stamps hold the values are the same, and a rig whose last pose came to rest has nothing
    // to do.
    uint64_t seenLayout = 0;
    uint32_t seenRevision = 0;
    struct Read {
        float x = 0, y = 0;  // "X Direction", "Y Direction"
        float speed = 0;     // "Speed", or the directions' length when larger
        bool dead = false, tpose = false;
    } read;
    bool resting = false;
};

}  // namespace forge
