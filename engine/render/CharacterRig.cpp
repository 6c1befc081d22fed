#include "engine/render/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RigPoseCache.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace forge {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLegLength = RigPoseCache::kLegLength;
constexpr float kHopSeconds = RigPoseCache::kHopSeconds;
constexpr float kHopHeight = RigPoseCache::kHopHeight;

// A standing or idle character sets the same pose every frame; leaving its bones alone keeps
// their subtree clean, so nothing below them is recomposed for drawing. `unit` is of unit
// length already and stored as it is, so the next frame's same pose compares equal.
void TurnBone(const Ref<Transform>& bone, const Quaternion& unit) {
    Transform* t = bone.Get();
    if (t && t->localRotation() != unit) t->SetLocalUnitRotation(unit);
}

struct BoneSpec {
    Ref<Transform> CharacterRig::*field;
    const char* path;  // from the rig's object
    Vector3 localPosition;
};

const BoneSpec kBones[] = {
    {&CharacterRig::hips, "Hips", {0, kLegLength, 0}},
    {&CharacterRig::head, "Hips/Head", {0, 0.52f, 0}},
    {&CharacterRig::hatSlot, "Hips/Head/HatSlot", {0, 0.12f, 0}},
    {&CharacterRig::armL, "Hips/ArmL", {-0.2f, 0.36f, 0}},
    {&CharacterRig::armR, "Hips/ArmR", {0.2f, 0.36f, 0}},
    {&CharacterRig::weaponSlot, "Hips/ArmR/WeaponSlot", {0, -0.28f, 0.04f}},
    {&CharacterRig::legL, "Hips/LegL", {-0.085f, 0, 0}},
    {&CharacterRig::legR, "Hips/LegR", {0.085f, 0, 0}},
};

}  // namespace

CharacterRig& CharacterRig::Create(World& world, const std::string& name, const Color& color, Transform* parent,
                                   bool withHat) {
    GameObject& g = world.CreateGameObject(name, parent);
    g.AddComponent<Animator>();
    auto& skin = g.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMaterial(Material::Create(color));
    auto& rig = g.AddComponent<CharacterRig>();
    if (withHat && !rig.hat) {
        rig.hat = true;
        rig.FindOrBuildBones();
    }
    return rig;
}

void CharacterRig::FindOrBuildBones() {
    Transform& root = transform();
    for (const BoneSpec& b : kBones) {
        Ref<Transform>& ref = this->*b.field;
        if (ref) continue;
        Transform* t = root.Find(b.path);
        if (!t && buildParts) {
            std::string_view path = b.path;
            size_t slash = path.rfind('/');
            Transform* parent = slash == std::string_view::npos ? &root : root.Find(path.substr(0, slash));
            if (!parent) continue;
            t = &world().CreateGameObject(std::string(path.substr(slash + 1)), parent).transform();
        }
        if (!t) continue;
        // The skeleton's proportions belong to the rig; data declares bones only to hang
        // things on them (a hat, a weapon), so their places are set here either way.
        t->SetLocalPosition(b.localPosition);
        ref = Ref<Transform>(t);
    }
    if (hat && hatSlot && !hatSlot->Find("Hat")) {
        GameObject& h = world().CreateGameObject("Hat", hatSlot.Get());
        h.transform().SetLocalPosition({0, 0.02f, 0});
        h.transform().SetLocalScale({0.28f, 0.05f, 0.28f});
        auto& r = h.AddComponent<MeshRenderer>(MeshKind::Cylinder);
        r.SetSharedMaterial(Material::Create(Color(0.16f, 0.16f, 0.2f, 1)));
    }
}

void CharacterRig::FillRenderer(SkinnedMeshRenderer& skin) {
    if (!skin.parts.empty()) return;
    auto add = [&](const Ref<Transform>& bone, MeshKind mesh, Vector3 offset, Vector3 size) {
        if (bone) skin.parts.push_back({bone, mesh, offset, size});
    };
    add(hips, MeshKind::Capsule, {0, 0.21f, 0}, {0.32f, 0.21f, 0.24f});
    add(head, MeshKind::Sphere, {0, 0, 0}, {0.27f, 0.27f, 0.27f});
    add(armL, MeshKind::Capsule, {0, -0.14f, 0}, {0.09f, 0.15f, 0.09f});
    add(armR, MeshKind::Capsule, {0, -0.14f, 0}, {0.09f, 0.15f, 0.09f});
    add(legL, MeshKind::Capsule, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f});
    add(legR, MeshKind::Capsule, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f});
}

// The pose turns the bones freely but keeps each at its distance from its parent, except the
// hips, which rise at most to a hop's height. So walking up from a part to this object, adding
// each bone's distance (scaled by the bones above it) to the part's own reach, bounds where the
// part can be in any pose, and the longest such reach bounds the body. A part hung from a bone
// outside this object leaves the renderer without a bound.
void CharacterRig::BoundRenderer(SkinnedMeshRenderer& skin) const {
    const Transform& root = transform();
    float radius = 0;
    for (const SkinnedPart& p : skin.parts) {
        const Transform* t = p.bone.Get();
        if (!t) continue;  // never drawn
        const Bounds& local = Mesh::Primitive(p.mesh).localBounds;
        Vector3 size = glm::abs(p.size);
        float reach = glm::length(p.offset) +
                      std::max({size.x, size.y, size.z}) * (glm::length(local.center) + glm::length(local.extents()));
        for (; t && t != &root; t = t->parent()) {
            Vector3 s = glm::abs(t->localScale());
            reach = ReachStep(*t) + std::max({s.x, s.y, s.z}) * reach;
        }
        if (t != &root) {
            skin.ClearPoseBound();
            return;
        }
        radius = std::max(radius, reach);
    }
    skin.SetPoseBound({0, 0, 0}, radius);
}

float CharacterRig::ReachStep(const Transform& node) const {
    float step = glm::length(node.localPosition());
    return &node == hips.Get() ? std::max(step, kLegLength + kHopHeight) : step;
}

void CharacterRig::Awake() {
    posed = resting = false;
    FindOrBuildBones();
    auto* skin = gameObject().GetComponent<SkinnedMeshRenderer>();
    if (!skin && buildParts) skin = &gameObject().AddComponent<SkinnedMeshRenderer>();
    if (skin) {
        FillRenderer(*skin);
        BoundRenderer(*skin);
    }
    if (blobShadow && !gameObject().GetComponent<BlobShadow>()) gameObject().AddComponent<BlobShadow>();
    Pose(0);
}

void CharacterRig::OnEnable() { posed = resting = false; }

void CharacterRig::LateUpdate() { Pose(world().time().deltaTime); }

void CharacterRig::Pose(float dt) {
    Animator* a = animator.Get();
    if (!a) {
        a = gameObject().GetComponentInParent<Animator>();
        if (a) animator = Ref<Animator>(a);
    }
    // A rig that has come to rest (standing, lying or in the T pose, with no step, fall or hop
    // under way) stays so while its Animator changes nothing: it does not read a parameter.
    const bool unchanged = a && a->Layout() == seenLayout && a->Revision() == seenRevision;
    if (unchanged && resting) return;
    float x = 0, y = 0, speed = 0;
    bool isDead = false, isT = false;
    if (a) {
        dt *= std::max(a->speed, 0.0f);
        // The parameters are read only when the Animator changed since the last frame: a squad
        // walking on in one direction reads the numbers it read before, without touching the
        // Animator's list. A jump trigger set since then has moved the Revision too.
        if (!unchanged) {
            const auto& id = parameterIds.For(*a);
            read.x = a->FloatAt(id[kXDirection]);
            read.y = a->FloatAt(id[kYDirection]);
            // hypot of two zeros is zero; a standing squad is spared the call.
            read.speed = std::max(a->FloatAt(id[kSpeed]), read.x != 0 || read.y != 0 ? std::hypot(read.x, read.y) : 0.0f);
            read.dead = a->BoolAt(id[kDead]);
            read.tpose = a->BoolAt(id[kTpos]);
            if (a->ConsumeTriggerAt(id[kJump])) hop = kHopSeconds;
            seenLayout = a->Layout();
            seenRevision = a->Revision();
        }
        x = read.x;
        y = read.y;
        speed = read.speed;
        isDead = read.dead;
        isT = read.tpose;
    }

    // Ease between poses so that starting, stopping and falling never snap.
    float walkTarget = (isDead || isT) ? 0.0f : std::clamp(speed, 0.0f, 1.0f);
    amount = MoveTowards(amount, walkTarget, dt * 4.0f);
    dead = MoveTowards(dead, isDead ? 1.0f : 0.0f, dt / 0.35f);
    tpose = MoveTowards(tpose, isT ? 1.0f : 0.0f, dt / 0.2f);
    hop = std::max(hop - dt, 0.0f);
    // Faster walkers step faster, up to a point; idle characters keep their phase.
    float cadence = walkCadence * std::clamp(0.7f + 0.3f * speed, 0.7f, 1.6f);
    if (amount > 0) phase = std::fmod(phase + dt * 2 * kPi * cadence, 2 * kPi);
    // At rest every number above stays put from frame to frame whatever the frame time.
    const bool atRest = amount == 0 && walkTarget == 0 && dead == (isDead ? 1.0f : 0.0f) &&
                        tpose == (isT ? 1.0f : 0.0f) && hop == 0;

    RigPoseCache::Key key;
    key.phase = phase;
    key.amount = amount;
    key.dead = dead;
    key.tpose = tpose;
    key.hop = hop;
    key.side = std::clamp(x, -1.0f, 1.0f);
    key.swingDegrees = swingDegrees;
    key.backwards = y < 0 ? 1u : 0u;
    // A character standing, lying or holding a pose gives the same key frame after frame, and
    // its bones still hold what the last one gave them: they are not even looked at.
    if (posed && std::memcmp(&key, &posedKey, sizeof key) == 0) {
        resting = atRest;
        return;
    }
    posedKey = key;
    posed = true;
    resting = atRest;
    // The bones lie apart from the rig; asking for all of them first lets their loads overlap
    // the pose's lookup. Posing reads and sets their local poses only; their world matrices
    // wait for a reader.
    for (const Ref<Transform>* bone : {&hips, &armL, &armR, &legL, &legR})
        if (const Transform* t = bone->Get()) PrefetchLocalPose(*t);
    const RigPoseCache::Pose& pose = RigPoseCache::ForThisThread().Get(key);
    TurnBone(legL, pose.legL);
    TurnBone(legR, pose.legR);
    TurnBone(armL, pose.armL);
    TurnBone(armR, pose.armR);
    if (Transform* h = hips.Get())
        if (h->localPosition() != pose.hipsPosition || h->localRotation() != pose.hips)
            h->SetLocalPositionAndUnitRotation(pose.hipsPosition, pose.hips);
}

FORGE_COMPONENT(CharacterRig);

}  // namespace forge
