#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace forge;

namespace {

// A camera at the origin looking along +z, and helpers to place things in front of it.
class Scene : public ::testing::Test {
protected:
    World world;
    Camera& camera = world.CreateGameObject("Camera").AddComponent<Camera>();
    RenderSystem& system = world.GetSystem<RenderSystem>();
    DrawList list;

    template <class R, class... A>
    R& Put(const char* name, Vector3 at, A&&... args) {
        GameObject& g = world.CreateGameObject(name);
        g.transform().SetPosition(at);
        return g.AddComponent<R>(std::forward<A>(args)...);
    }
};

TEST_F(Scene, OpaqueAndSeeThroughThingsGoToTheirPassesAndBlendedOnesAreSortedFarToNear) {
    Put<MeshRenderer>("Box", {0, 0, 5});
    auto& nearGlass = Put<MeshRenderer>("Near", {0, 0, 3}, MeshKind::Cube, Color(1, 1, 1, 0.5f));
    auto& farSprite = Put<SpriteRenderer>("Far", {0, 0, 20});
    auto& midGlass = Put<MeshRenderer>("Mid", {0, 0, 8}, MeshKind::Sphere, Color(1, 0, 0, 0.3f));
    system.BuildDrawList(camera, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_NEAR(list.transparent[0].depth, 20, 1e-4f);
    EXPECT_EQ(list.transparent[0].kind, DrawItem::Kind::Triangles);
    EXPECT_NEAR(list.transparent[1].depth, 8, 1e-4f);
    EXPECT_NEAR(list.transparent[2].depth, 3, 1e-4f);
    (void)nearGlass;
    (void)farSprite;
    (void)midGlass;
}

TEST_F(Scene, DisabledOrInactiveOrDestroyedRenderersAreNotDrawn) {
    // Far enough for all four to be in view of the narrow portrait camera.
    auto& a = Put<MeshRenderer>("A", {0, 0, 20});
    auto& b = Put<MeshRenderer>("B", {1, 0, 20});
    auto& c = Put<MeshRenderer>("C", {2, 0, 20});
    Put<MeshRenderer>("D", {3, 0, 20});
    a.SetEnabled(false);
    b.gameObject().SetActive(false);
    world.Destroy(c.gameObject());
    world.Step();
    system.BuildDrawList(camera, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_NEAR(list.opaque[0].model[3].x, 3, 1e-5f);
    EXPECT_EQ(system.RendererCount(), 1u);
    a.SetEnabled(true);
    system.BuildDrawList(camera, list);
    EXPECT_EQ(list.opaque.size(), 2u);
}

// Parked renderers keep their place in the system's list; one that goes moves the last entry
// into its place. Whatever order they are parked, freed and switched back in, exactly the
// renderers in play are drawn.
TEST_F(Scene, RenderersParkedFreedAndSwitchedBackAreDrawnExactlyWhileInPlay) {
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 4; ++i) r.push_back(&Put<MeshRenderer>("R", {float(i), 0, 20}));
    auto drawnXs = [&] {
        system.BuildDrawList(camera, list);
        std::vector<int> xs;
        for (const DrawItem& item : list.opaque) xs.push_back(int(std::lround(item.model[3].x)));
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    r[1]->gameObject().SetActive(false);  // parked
    r[3]->SetEnabled(false);              // parked, last in the list
    world.Destroy(r[0]->gameObject());    // the last entry takes its place
    world.Step();
    EXPECT_EQ(drawnXs(), (std::vector<int>{2}));
    EXPECT_EQ(system.RendererCount(), 1u);
    r[3]->SetEnabled(true);
    r[1]->gameObject().SetActive(true);
    EXPECT_EQ(drawnXs(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(system.RendererCount(), 3u);
    // Freed while parked: it leaves the list and nothing else moves out of play.
    r[2]->gameObject().SetActive(false);
    world.Destroy(r[2]->gameObject());
    world.Step();
    EXPECT_EQ(drawnXs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(system.RendererCount(), 2u);
}

// Meshes wholly outside the view are left out of the draw list; anything that reaches into
// it stays, however far its centre lies outside.
TEST_F(Scene, MeshesWhollyOutsideTheViewAreNotDrawn) {
    // The camera sees 60 degrees up and down and 0.5625 times as wide: at 10 units ahead,
    // about 5.8 units up to the edge and 3.2 to the side.
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 scale;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"far to the side", {20, 0, 10}, {1, 1, 1}, false},
        {"above the top edge", {0, 8, 10}, {1, 1, 1}, false},
        {"centre outside, long side reaching in", {5, 0, 10}, {6, 0.2f, 0.2f}, true},
        {"past the far plane", {0, 0, 5000}, {1, 1, 1}, false},
        {"around the camera", {0, 0, 0}, {4, 4, 4}, true},
    };
    for (const Case& c : cases) {
        GameObject& g = world.CreateGameObject(c.what);
        g.transform().SetPosition(c.at);
        g.transform().SetLocalScale(c.scale);
        g.AddComponent<MeshRenderer>(MeshKind::Cube);
        system.BuildDrawList(camera, list);
        EXPECT_EQ(list.opaque.size(), c.drawn ? 1u : 0u) << c.what;
        world.Destroy(g);
        world.Step();
    }
    // A view made without a camera has no volume and keeps everything.
    DrawList all;
    Put<MeshRenderer>("Behind", {0, 0, -10}).Collect(ViewInfo{}, all);
    EXPECT_EQ(all.opaque.size(), 1u);
}

TEST_F(Scene, ABlobShadowLiesOnTheGroundUnderItsObjectAndFadesWithHeight) {
    auto& shadow = Put<BlobShadow>("Soldier", {2, 0, 6});
    system.BuildDrawList(camera, list);
    ASSERT_EQ(list.shadows.size(), 1u);
    float lowOpacity = 0, r = 0;
    Vector3 c;
    ASSERT_TRUE(shadow.Disc(c, r, lowOpacity));
    EXPECT_NEAR(c.x, 2, 1e-5f);
    EXPECT_NEAR(c.z, 6, 1e-5f);
    EXPECT_NEAR(c.y, 0, 0.02f);
    EXPECT_NEAR(lowOpacity, shadow.opacity, 1e-5f);
    for (const ColorVertex& v : list.vertices) EXPECT_NEAR(v.position.y, c.y, 1e-5f);

    shadow.transform().SetPosition({2, 3, 6});  // jumping
    float highOpacity = 0, highRadius = 0;
    ASSERT_TRUE(shadow.Disc(c, highRadius, highOpacity));
    EXPECT_NEAR(c.y, 0, 0.02f);
    EXPECT_LT(highOpacity, lowOpacity);
    EXPECT_LT(highRadius, r);
    shadow.transform().SetPosition({2, 30, 6});
    EXPECT_FALSE(shadow.Disc(c, highRadius, highOpacity));

    // Sinking into water: a touch below the ground still stands on it, under the surface there
    // is nothing to shade.
    float sinking = 0;
    shadow.transform().SetPosition({2, -0.02f, 6});
    ASSERT_TRUE(shadow.Disc(c, r, sinking));
    EXPECT_GT(sinking, 0.8f * shadow.opacity);
    EXPECT_NEAR(c.y, 0, 0.02f);
    shadow.transform().SetPosition({2, -0.15f, 6});
    ASSERT_TRUE(shadow.Disc(c, r, sinking));
    EXPECT_LT(sinking, 0.6f * shadow.opacity);
    shadow.transform().SetPosition({2, -1.5f, 6});
    EXPECT_FALSE(shadow.Disc(c, r, sinking));
    list = DrawList{};
    system.BuildDrawList(camera, list);
    EXPECT_TRUE(list.shadows.empty());
}

TEST_F(Scene, TheFirstEnabledLightLightsTheScene) {
    SceneLighting fallback = system.Lighting();
    EXPECT_NEAR(glm::length(fallback.direction), 1.0f, 1e-5f);
    EXPECT_LT(fallback.direction.y, -0.5f);  // from above
    GameObject& sun = world.CreateGameObject("Sun");
    sun.transform().SetRotation(LookRotation({0, -1, 0.001f}));
    auto& light = sun.AddComponent<Light>();
    light.intensity = 0.8f;
    SceneLighting l = system.Lighting();
    EXPECT_NEAR(l.direction.y, -1.0f, 1e-3f);
    EXPECT_EQ(l.intensity, 0.8f);
    light.SetEnabled(false);
    EXPECT_EQ(system.Lighting().intensity, fallback.intensity);
}

TEST_F(Scene, ABillboardSpriteFacesTheCameraAndAPanelKeepsItsObjectsPlane) {
    auto& sprite = Put<SpriteRenderer>("Icon", {0, 1, 10});
    sprite.size = {2, 1};
    sprite.flipX = true;
    sprite.transform().SetRotation(AngleAxis(90, Vec3::up));
    ViewInfo view = camera.View();
    Vector3 corners[4];
    sprite.Corners(view, corners);
    EXPECT_NEAR(corners[1].x - corners[0].x, 2, 1e-5f);  // along the camera's right
    EXPECT_NEAR(corners[2].y - corners[1].y, 1, 1e-5f);
    sprite.Collect(view, list);
    EXPECT_EQ(list.vertices[0].uv.x, 1.0f);  // flipped

    sprite.billboard = false;  // a gate panel turned 90°: its width now runs along −z
    sprite.Corners(view, corners);
    EXPECT_NEAR(corners[1].z - corners[0].z, -2, 1e-5f);
    EXPECT_NEAR(corners[1].x - corners[0].x, 0, 1e-5f);
    Bounds b = sprite.bounds();
    EXPECT_NEAR(b.size.z, 2, 1e-5f);
}

TEST_F(Scene, WithoutAWindowRenderingTouchesNothingAndRunsNoPasses) {
    bool ran = false;
    system.AddScreenPass(10, [&] { ran = true; });
    system.RequestScreenshot(FORGE_TEST_BINARY_DIR "/never.png");
    world.rendering = true;  // set, but the World's window is the headless one
    Put<MeshRenderer>("Box", {0, 0, 5});
    world.StepFrames(3);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(system.ScreenshotPending());
    EXPECT_TRUE(system.LastCapture().Empty());
}

}  // namespace
