// A small scene the way the game dresses one (sand ground, a walking squad on their shadows,
// orange bricks, a gate panel, a dashed outline, a burst of confetti), drawn through the
// game's three-quarter camera and saved as demo_scene.png to look at.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "XvfbServer.h"
#include "engine/render/TextureLibrary.h"
#include "engine//anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace forge;

namespace {

// Red, green and blue added up, so 0 to 765. The sand colour unlit comes to about (0.96 + 0.86 +
// 0.62) * 255 = 622.
int Brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// Builds the scene in its constructor and keeps raw pointers to the parts the test looks at later.
// The world must outlive it; the test declares the world first, so the world is destroyed last.
struct Demo {
    World& world;
    Camera* camera = nullptr;
    std::vector<CharacterRig*> squad;
    CharacterRig* enemy = nullptr;
    ParticleSystem* confetti = nullptr;

    explicit Demo(World& w) : world(w) {
        GameObject& cam = world.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 7.5f, -8.5f});
        cam.transform().SetRotation(FromEuler({35, 0, 0}));
        camera = &cam.AddComponent<Camera>();

        GameObject& ground = world.CreateGameObject("Ground");
        ground.transform().SetLocalScale({3, 1, 6});
        ground.transform().SetPosition({0, 0, 20});
        ground.AddComponent<MeshRenderer>(MeshKind::Plane, Color(0.96f, 0.86f, 0.62f, 1));

        MaterialPtr blue = Material::Create(Color(0.2f, 0.45f, 1.0f, 1));
        for (int i = 0; i < 5; ++i) {
            CharacterRig& rig = CharacterRig::Create(world, "Soldier", Color::White(), nullptr, i == 0);
            rig.gameObject().GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(blue);
            // The first soldier stands in the middle at (0, 0, 1), where the test looks for a
            // shadow and a blue body. The others go on a circle of 0.9 around it, 2.4 radians
            // apart: i = 1 lands at about (-0.66, 0, 1.61).
            float a = i * 2.4f, r = i == 0 ? 0 : 0.9f;
            rig.transform().SetPosition({std::cos(a) * r, 0, 1 + std::sin(a) * r});
            rig.gameObject().GetComponent<Animator>()->SetFloat("Speed", 1);
            squad.push_back(&rig);
        }
        enemy = &CharacterRig::Create(world, "Enemy", Color(0.95f, 0.25f, 0.25f, 1), nullptr, true);
        enemy->transform().SetPosition({2.2f, 0, 6});
        enemy->transform().SetRotation(AngleAxis(200, Vec3::up));
        CharacterRig& dead = CharacterRig::Create(world, "Fallen", Color(0.55f, 0.55f, 0.58f, 1));
        dead.transform().SetPosition({-2.2f, 0, 5});
        dead.gameObject().GetComponent<Animator>()->SetBool("Dead", true);

        for (int i = 0; i < 6; ++i) {
            GameObject& brick = world.CreateGameObject("Brick");
            // The remainder picks the height and the quotient the stack: brick 4 is the middle one
            // of the second stack, at y = 0.45 and z = 2.15.
            brick.transform().SetPosition({-2.6f, 0.15f + 0.3f * (i % 3), 1.5f + 0.65f * (i / 3)});
            brick.transform().SetLocalScale({0.9f, 0.28f, 0.6f});
            brick.AddComponent<MeshRenderer>(MeshKind::Cube, Color(1.0f, 0.55f, 0.15f, 1));
            // Bricks 0 and 3, the lowest of each stack.
            if (i % 3 == 0) brick.AddComponent<BlobShadow>().radius = 0.7f;
        }

        GameObject& gate = world.CreateGameObject("Gate");
        gate.transform().SetPosition({1.5f, 1.3f, 9});
        auto& panel = gate.AddComponent<SpriteRenderer>();
        // The panel keeps its own facing instead of turning to the camera. Its centre height of
        // 1.3 is half its size, so the lower edge meets the ground.
        panel.billboard = false;
        panel.size = {2.6f, 2.6f};
        panel.color = Color(0.25f, 0.55f, 1.0f, 0.55f);

        GameObject& site = world.CreateGameObject("Site");
        auto& outline = site.AddComponent<LineRenderer>();
        // Lifted 0.02 off the ground so the two surfaces do not fight for depth. Four corners are
        // enough, since the loop closes the last side.
        outline.SetPositions({{-3.8f, 0.02f, 10}, {-0.8f, 0.02f, 10}, {-0.8f, 0.02f, 13}, {-3.8f, 0.02f, 13}});
        outline.loop = true;
        outline.SetWidth(0.15f);
        outline.textureMode = LineTextureMode::Tile;
        outline.material().mainTexture = TextureLibrary::Builtin("dashes");
        outline.material().mainTextureScale = {2, 1};

        GameObject& burst = world.CreateGameObject("Confetti");
        burst.transform().SetPosition({0.5f, 1.5f, 4});
        confetti = &burst.AddComponent<ParticleSystem>();
        confetti->looping = false;
        confetti->duration = 1;
        // No steady emission: the particles come from one burst of 80 at time 0. The shortest
        // lifetime is 1.5 s, which leaves room above the 50 the test asks for after 24 frames.
        confetti->emissionRate = 0;
        confetti->bursts = {{0, 80}};
        confetti->startSpeed = {3, 6};
        confetti->startSize = {0.12f, 0.2f};
        confetti->startLifetime = {1.5f, 2.5f};
        confetti->gravityModifier = 0.6f;
        confetti->shapeAngle = 40;
        confetti->colorMode = ParticleColorMode::RandomHue;
        confetti->texture = TextureLibrary::Builtin("square");
        confetti->Play();
    }
};

TEST(DemoScene, IsBrightAndReadableThroughTheGameCamera) {
    std::string why;
    if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display for window tests: " << why;
    World world;
    if (!rendertest::OpenTestWindow(world)) GTEST_SKIP() << "no window could be opened on this display";
    Demo demo(world);
    auto& system = world.GetSystem<RenderSystem>();
    // Asked for before stepping; frame 24 is the last one run below, so the walk and the confetti
    // are well under way.
    system.RequestScreenshotAtFrame(FORGE_TEST_BINARY_DIR "/demo_scene.png", 24);
    world.StepFrames(24);
    ASSERT_EQ(system.ScreenshotsWritten(), 1);
    const FrameImage& f = system.LastCapture();

    // The shadow under the leader is darker than the sand a little way beside it.
    Vector3 under = demo.camera->WorldToScreenPoint({0.0f, 0, 1.0f - 0.35f});
    // Both points lie on the camera's side of the leader at z = 1, clear of the feet: z = 0.65 for
    // the shadow, z = -0.4 for open sand.
    Vector3 beside = demo.camera->WorldToScreenPoint({0.0f, 0, 1.0f - 1.4f});
    int shadow = Brightness(f.AtScreen(int(under.x), int(under.y)));
    int sand = Brightness(f.AtScreen(int(beside.x), int(beside.y)));
    EXPECT_LT(shadow, sand - 40) << "shadow " << shadow << " sand " << sand;
    EXPECT_GT(sand, 550);  // bright ground

    // The leader's body is squad blue.
    Vector3 body = demo.camera->WorldToScreenPoint(demo.squad[0]->hips->TransformPoint({0, 0.2f, 0}));
    const uint8_t* b = f.AtScreen(int(body.x), int(body.y));
    // Unlit squad blue has red 51 and blue 255, so a gap of 60 leaves plenty of room for shading.
    EXPECT_GT(b[2], b[0] + 60) << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
    EXPECT_GT(demo.confetti->particleCount(), 50);

    // Close up on the squad, as the camera frames it in play.
    demo.camera->transform().SetPosition({0, 3.2f, -2.6f});
    system.RequestScreenshot(FORGE_TEST_BINARY_DIR "/demo_closeup.png");
    world.Step();
    // The count runs on from the first picture, hence 2.
    EXPECT_EQ(system.ScreenshotsWritten(), 2);
}

}  // namespace
