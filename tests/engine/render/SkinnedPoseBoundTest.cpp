// The bound a rig gives its body: it must hold every part in every pose the rig can take (else
// a character at the view's edge loses limbs), and it lets a body out of view skip its parts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/render/RigPosePhases.h"

using namespace forge;

namespace {

// The largest distance of a corner of any drawn part's box beyond the body's sphere (<= 0 when
// the sphere holds them all).
float WorstOvershoot(const SkinnedMeshRenderer& skin) {
    Vector3 center;
    float radius = 0;
    EXPECT_TRUE(skin.PoseSphere(center, radius));
    float worst = -1e9f;
    Matrix4 m;
    for (const SkinnedPart& p : skin.parts) {
        if (!skin.PartMatrix(p, m)) continue;
        const Bounds& local = Mesh::Primitive(p.mesh).localBounds;
        for (int c = 0; c < 8; ++c) {
            Vector3 corner = local.center + local.extents() * Vector3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
            worst = std::max(worst, glm::length(Vector3(m * Vector4(corner, 1)) - center) - radius);
        }
    }
    return worst;
}

TEST(PoseBoundHolds, EveryPartThroughEveryPoseUnderAMovedScaledParent) {
    struct Placement {
        const char* name;
        Vector3 parentScale;
        Quaternion rigRotation;
    };
    // An even scale takes the tight path (the longest axis); a turned rig under an uneven
    // scale is skewed and takes the wide one.
    const Placement placements[] = {
        {"even scale", {1.5f, 1.5f, 1.5f}, AngleAxis(-70, Vec3::up)},
        {"skewed", {1.5f, 0.8f, 1.2f}, AngleAxis(-70, Vec3::up) * AngleAxis(10, Vec3::right)},
    };
    for (const Placement& at : placements) {
        World world;
        GameObject& holder = world.CreateGameObject("Squad");
        holder.transform().SetPosition({4, 1, -3});
        holder.transform().SetRotation(AngleAxis(35, Vec3::up));
        holder.transform().SetLocalScale(at.parentScale);
        CharacterRig& rig = CharacterRig::Create(world, "Soldier", Color(0.2f, 0.45f, 1, 1), &holder.transform(), true);
        rig.transform().SetLocalRotation(at.rigRotation);
        Animator& anim = *rig.GetComponent<Animator>();
        const SkinnedMeshRenderer& skin = *rig.GetComponent<SkinnedMeshRenderer>();

        test::ForEveryPose(world, anim, true, [&] { return WorstOvershoot(skin); },
                           [&](const char* pose, float worst) { EXPECT_LE(worst, 1e-4f) << at.name << ", " << pose; });
    }
}

class PoseBound : public ::testing::Test {
protected:
    World world;
    CharacterRig& rig = CharacterRig::Create(world, "Soldier", Color(0.2f, 0.45f, 1, 1), nullptr, true);
    Animator& anim = *rig.GetComponent<Animator>();
    SkinnedMeshRenderer& skin = *rig.GetComponent<SkinnedMeshRenderer>();
};

TEST_F(PoseBound, ABodyOutOfViewAddsNothingAndInViewAddsEveryPart) {
    GameObject& cam = world.CreateGameObject("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 1, -6});
    anim.SetFloat("Speed", 1);
    DrawList list;

    struct View {
        const char* name;
        Vector3 lookAt;
        size_t meshes;  // six body parts and the hat, or nothing
    };
    const View views[] = {
        {"facing it", {0, 0.5f, 0}, 7},
        {"facing away", {0, 1, -12}, 0},
        {"facing it again", {0, 0.5f, 0}, 7},
    };
    for (const View& v : views) {
        cam.transform().LookAt(v.lookAt);
        world.Step();
        world.GetSystem<RenderSystem>().BuildDrawList(camera, list);
        EXPECT_EQ(list.opaque.size(), v.meshes) << v.name;
    }
}

TEST_F(PoseBound, IsDroppedWhenCodeChangesThePartsAndEachPartIsTestedAlone) {
    ASSERT_TRUE(skin.HasPoseBound());
    // A part far above the head, which the rig's bound knows nothing of.
    skin.parts.push_back({rig.head, MeshKind::Cube, {0, 6, 0}, {0.5f, 0.5f, 0.5f}});
    EXPECT_FALSE(skin.HasPoseBound());

    GameObject& cam = world.CreateGameObject("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 7.5f, -4});
    cam.transform().LookAt({0, 7.5f, 0});  // sees the added part only
    world.Step();
    DrawList list;
    world.GetSystem<RenderSystem>().BuildDrawList(camera, list);
    EXPECT_EQ(list.opaque.size(), 1u);
}

}  // namespace
