#include "engine/render/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace forge {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLegLength = 0.40f;
constexpr float kHopSeconds = 0.45f;
constexpr float kHopHeight = 0.35f;
constexpr float kLyingHeight = 0.13f;  // hips above the ground when lying on the back

// A standing or idle character sets the same pose every frame; leaving its bones alone keeps
// their subtree clean, so nothing below them is recomposed for drawing.
void TurnBone(const Ref<Transform>& bone, const Quaternion& q) {
    Transform* t = bone.Get();
    if (t && t->localRotation() != glm::normalize(q)) t->SetLocalRotation(q);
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

void CharacterRig::Awake() {
    FindOrBuildBones();
    auto* skin = gameObject().GetComponent<SkinnedMeshRenderer>();
    if (!skin && buildParts) skin = &gameObject().AddComponent<SkinnedMeshRenderer>();
    if (skin) FillRenderer(*skin);
    if (blobShadow && !gameObject().GetComponent<BlobShadow>()) gameObject().AddComponent<BlobShadow>();
    Pose(0);
}

void CharacterRig::LateUpdate() { Pose(world().time().deltaTime); }

void CharacterRig::Pose(float dt) {
    // The bones lie apart from the rig; asking for all of them first lets their loads overlap.
    for (const Ref<Transform>* bone : {&hips, &armL, &armR, &legL, &legR})
        if (const Transform* t = bone->Get()) PrefetchPose(*t);
    Animator* a = animator.Get();
    if (!a) {
        a = gameObject().GetComponentInParent<Animator>();
        if (a) animator = Ref<Animator>(a);
    }
    float x = 0, y = 0, speed = 0;
    bool isDead = false, isT = false;
    if (a) {
        dt *= std::max(a->speed, 0.0f);
        const auto& id = parameterIds.For(*a);
        x = a->FloatAt(id[kXDirection]);
        y = a->FloatAt(id[kYDirection]);
        speed = std::max(a->FloatAt(id[kSpeed]), std::hypot(x, y));
        isDead = a->BoolAt(id[kDead]);
        isT = a->BoolAt(id[kTpos]);
        if (a->ConsumeTriggerAt(id[kJump])) hop = kHopSeconds;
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

    float swing = swingDegrees * amount * std::sin(phase);
    TurnBone(legL, AngleAxis(swing, Vec3::right));
    TurnBone(legR, AngleAxis(-swing, Vec3::right));
    // Arms swing against the legs; in the T pose they stand straight out to the sides.
    float armSwing = -0.8f * swing * (1 - tpose);
    float spread = 6 + 84 * tpose;
    TurnBone(armL, AngleAxis(-spread, Vec3::forward) * AngleAxis(armSwing, Vec3::right));
    TurnBone(armR, AngleAxis(spread, Vec3::forward) * AngleAxis(-armSwing, Vec3::right));

    if (Transform* h = hips.Get()) {
        // Striding legs lower the hips; a hop lifts them; the dead lie on their back.
        float stand = kLegLength * std::cos(glm::radians(swing));
        if (hop > 0) stand += kHopHeight * std::sin(kPi * (1 - hop / kHopSeconds));
        float height = stand + (kLyingHeight - stand) * dead;
        float side = std::clamp(x, -1.0f, 1.0f);
        Quaternion lean = AngleAxis(6 * amount * (y < 0 ? -1.0f : 1.0f), Vec3::right) *
                          AngleAxis(-6 * amount * side, Vec3::forward);
        Quaternion lying = AngleAxis(-90, Vec3::right);
        Vector3 p(0, height, 0);
        Quaternion q = Slerp(lean, lying, dead);
        if (h->localPosition() != p || h->localRotation() != glm::normalize(q)) h->SetLocalPositionAndRotation(p, q);
    }
}

FORGE_COMPONENT(CharacterRig);

}  // namespace forge
