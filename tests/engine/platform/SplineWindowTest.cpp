// A road strip drawn in a real window: it must come out of the GL side as the strip it is, not
// as a stand-in primitive, and follow its clip range on screen.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Platform.h"
#include "TestWindow.h"
#include "XvfbServer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"

using namespace forge;

namespace {

bool Reddish(const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }

TEST(SplineWindow, TheStripIsDrawnAlongItsClipRange) {
    std::string why;
    if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display for window tests: " << why;
    World world;
    if (!rendertest::OpenTestWindow(world)) GTEST_SKIP() << "no window could be opened on this display";
    // Looking straight down on a straight road running up the screen.
    GameObject& cam = world.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 30, 0});
    cam.transform().SetRotation(FromEuler({90, 0, 0}));
    cam.AddComponent<Camera>();
    GameObject& road = world.CreateGameObject("Road");
    auto& spline = road.AddComponent<Spline>();
    spline.points = {{0, 0, -20}, {0, 0, 20}};
    auto& strip = road.AddComponent<SplineMesh>();
    strip.width = 6;
    strip.color = Color::Red();
    strip.SetClipRange(0.5f, 1);  // only the far half: the upper half of the screen

    RenderSystem& render = world.GetSystem<RenderSystem>();
    render.RequestScreenshot(FORGE_TEST_BINARY_DIR "/spline_strip.png");
    world.Step();
    ASSERT_EQ(render.ScreenshotsWritten(), 1);
    const FrameImage& frame = render.LastCapture();
    const int cx = frame.width / 2;
    const uint8_t* upper = frame.AtScreen(cx, frame.height * 3 / 4);
    const uint8_t* lower = frame.AtScreen(cx, frame.height / 4);
    const uint8_t* beside = frame.AtScreen(cx - frame.width * 2 / 5, frame.height * 3 / 4);
    EXPECT_TRUE(Reddish(upper)) << int(upper[0]) << "," << int(upper[1]) << "," << int(upper[2]);
    EXPECT_FALSE(Reddish(lower)) << int(lower[0]) << "," << int(lower[1]) << "," << int(lower[2]);
    EXPECT_FALSE(Reddish(beside));  // 6 wide, not a stretched cube

    // A new clip range reaches the screen: the GPU copy follows the rebuilt mesh.
    strip.SetClipRange(0, 0.5f);
    render.RequestScreenshot(FORGE_TEST_BINARY_DIR "/spline_strip_near.png");
    world.Step();
    ASSERT_EQ(render.ScreenshotsWritten(), 2);
    const FrameImage& after = render.LastCapture();
    EXPECT_FALSE(Reddish(after.AtScreen(cx, after.height * 3 / 4)));
    EXPECT_TRUE(Reddish(after.AtScreen(cx, after.height / 4)));
}

}  // namespace
