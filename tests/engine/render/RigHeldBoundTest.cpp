// Meshes hung on a character (hat, weapon) are culled with a sphere around the character's
// object. It must hold the mesh in every pose and after every change on the way to the rig,
// or a soldier at the edge of the view loses its gun.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RigPosePhases.h"

using namespace forge;

namespace {

// How far the farthest corner of the mesh's box lies beyond its sphere (<= 0 when it holds).
float Overshoot(const MeshRenderer& r) {
    Vector3 center;
    float radius = 0;
    if (!r.RigSphere(center, radius)) return 1e9f;
    const Matrix4& m = r.transform().localToWorldMatrix();
    const Bounds& local = Mesh::Primitive(r.mesh).localBounds;
    float worst = -1e9f;
    for (int c = 0; c < 8; ++c) {
        Vector3 corner = local.center + local.extents() * Vector3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
        worst = std::max(worst, glm::length(Vector3(m * Vector4(corner, 1)) - center) - radius);
    }
    return worst;
}

class HeldBound : public ::testing::Test {
protected:
    World world;
    GameObject& squad = world.CreateGameObject("Squad");
    CharacterRig& rig = CharacterRig::Create(world, "Soldier", Color(0.2f, 0.45f, 1, 1), &squad.transform(), true);
    Animator& anim = *rig.GetComponent<Animator>();
    GameObject& weapon = world.CreateGameObject("Weapon", rig.weaponSlot.Get());
    MeshRenderer& gun = weapon.AddComponent<MeshRenderer>(MeshKind::Cube);
    MeshRenderer& hat = *rig.hatSlot->Find("Hat")->gameObject().GetComponent<MeshRenderer>();

    HeldBound() {
        // A turned rig under an unevenly scaled parent: the skewed case.
        squad.transform().SetPosition({4, 1, -3});
        squad.transform().SetRotation(AngleAxis(35, Vec3::up));
        squad.transform().SetLocalScale({1.5f, 0.8f, 1.2f});
        rig.transform().SetLocalRotation(AngleAxis(-70, Vec3::up) * AngleAxis(10, Vec3::right));
        weapon.transform().SetLocalPosition({0, -0.05f, 0.2f});
        weapon.transform().SetLocalScale({0.06f, 0.08f, 0.46f});
    }
};

TEST_F(HeldBound, HoldsTheHatAndTheWeaponThroughEveryPose) {
    test::ForEveryPose(
        world, anim, false, [&] { return std::max(Overshoot(gun), Overshoot(hat)); },
        [](const char* pose, float worst) { EXPECT_LE(worst, 1e-4f) << pose; });
}

TEST_F(HeldBound, FollowsEveryChangeOnTheWayToTheRig) {
    anim.SetFloat("Speed", 1);
    world.StepFrames(3);
    ASSERT_LE(Overshoot(gun), 1e-4f);
    struct Change {
        const char* name;
        std::function<void()> make;
        MeshRenderer* check;
    };
    const Change changes[] = {
        {"the weapon moved out along the arm", [&] { weapon.transform().SetLocalPosition({0, -1.5f, 2}); }, &gun},
        {"the weapon's slot scaled up", [&] { rig.weaponSlot->SetLocalScale({3, 3, 3}); }, &gun},
        {"the weapon placed by its world position", [&] { weapon.transform().SetPosition(rig.transform().position() + Vector3(0, 4, 0)); }, &gun},
        {"the arm moved off the shoulder", [&] { rig.armR->SetLocalPosition({2, 0.36f, 0}); }, &gun},
        {"the weapon hung on the head instead", [&] { weapon.transform().SetParent(rig.head.Get(), false); }, &gun},
        {"the hat grown into a wide plane", [&] { hat.mesh = MeshKind::Plane; }, &hat},
        {"the hat's slot lifted far above the head", [&] { rig.hatSlot->SetLocalPosition({0, 3, 0}); }, &hat},
    };
    for (const Change& c : changes) {
        c.make();
        float worst = -1e9f;
        for (int i = 0; i < 20; ++i) {
            world.Step();
            worst = std::max(worst, Overshoot(*c.check));
        }
        EXPECT_LE(worst, 1e-4f) << c.name;
    }

    // Taken off the character, the weapon is culled on its own again.
    weapon.transform().SetParent(&squad.transform(), true);
    Vector3 center;
    float radius;
    EXPECT_FALSE(gun.RigSphere(center, radius));
}

// A mesh found hanging on no character keeps that answer while it stays in play; put on a
// character while out of play, it must look again when it comes back (pooled weapons do).
TEST_F(HeldBound, AMeshPutOnTheCharacterWhileOutOfPlayFindsItWhenBack) {
    GameObject& loose = world.CreateGameObject("Loose", &squad.transform());
    MeshRenderer& mesh = loose.AddComponent<MeshRenderer>(MeshKind::Cube);
    Vector3 center;
    float radius;
    EXPECT_FALSE(mesh.RigSphere(center, radius));
    for (int round = 0; round < 2; ++round) {
        squad.SetActive(false);
        loose.transform().SetParent(round == 0 ? rig.weaponSlot.Get() : &squad.transform(), false);
        squad.SetActive(true);
        EXPECT_EQ(mesh.RigSphere(center, radius), round == 0) << "round " << round;
    }
}

TEST_F(HeldBound, AWeaponOutOfViewIsLeftOutAndInViewDrawn) {
    GameObject& cam = world.CreateGameObject("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    cam.transform().SetPosition(rig.transform().position() + Vector3(0, 1, -6));
    anim.SetFloat("Speed", 1);
    DrawList list;
    auto drawsGun = [&] {
        for (const DrawItem& d : list.opaque)
            if (d.model == weapon.transform().localToWorldMatrix()) return true;
        return false;
    };
    const Vector3 at = rig.transform().position();
    struct View {
        const char* name;
        Vector3 lookAt;
        bool drawn;
    };
    const View views[] = {
        {"facing it", at, true},
        {"facing away", at + Vector3(0, 0, -40), false},
        {"facing it again", at, true},
    };
    for (const View& v : views) {
        cam.transform().LookAt(v.lookAt);
        world.Step();
        world.GetSystem<RenderSystem>().BuildDrawList(camera, list);
        EXPECT_EQ(drawsGun(), v.drawn) << v.name;
    }
}

}  // namespace
