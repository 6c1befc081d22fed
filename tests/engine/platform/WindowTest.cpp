/*
 * Opens real SDL windows on an X display and checks what reaches the screen, the screenshot files
 * and the input queue. For each fixture test a fresh World gets a window, or the test is skipped
 * when no display can be had. Drawing tests build a small scene, ask for a screenshot, step the
 * World and then read pixels from the last capture; the request has to come before the step that
 * draws it. The two tests outside the fixture make their own World, one to read back a window
 * title and one to see how opening a window fails without a display.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "TestWindow.h"
#include "XvfbServer.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"

using namespace forge;

namespace {

// Loose bounds, so shading may change the red without failing the test: 200,40,40 passes, while a
// pale 255,90,90 does not. Reads three bytes from p.
bool Reddish(const uint8_t* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; }
// The last condition keeps near-grey pixels out: 170,200,205 meets the other three, but 205 is not
// above 170 + 40.
bool SkyBlue(const uint8_t* p) { return p[2] > 200 && p[1] > 150 && p[0] < 180 && p[2] > p[0] + 40; }

class Window : public ::testing::Test {
protected:
    std::unique_ptr<World> world;
    // Borrowed: SetUp moves the owning pointer into InstallWindow and keeps only the address of
    // what that returns.
    SdlWindow* window = nullptr;
    void SetUp() override {
        std::string why;
        // Must come before the window is created, because Ensure may set DISPLAY, which SDL reads
        // when it opens X. A skip in SetUp also keeps the test body from running, so the null
        // world and window are never used.
        if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display for window tests: " << why;
        world = std::make_unique<World>();
        WindowOptions options;
        // Without vsync a step need not wait for the display's refresh.
        options.vsync = false;
        auto made = SdlWindow::Create(*world, options, why);
        if (!made) GTEST_SKIP() << "no window could be opened on this display: " << why;
        window = &Platform::InstallWindow(*world, std::move(made));
    }
    RenderSystem& System() { return world->GetSystem<RenderSystem>(); }
    // The camera keeps its default pose. Tests that put things at z 3 to 5 rely on it looking
    // along +z from the origin, so x = y = 0 lands in the middle of the picture.
    Camera& AddCamera() {
        GameObject& cam = world->CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        return cam.AddComponent<Camera>();
    }
};

TEST_F(Window, OpensPortraitAndSetsTheScreenSize) {
    EXPECT_TRUE(world->rendering);
    EXPECT_FALSE(window->IsHeadless());
    Vector2 d = window->DrawableSize();
    // The World's screen is measured in drawable pixels, which can differ from window units on a
    // scaled display.
    EXPECT_EQ(world->screen().width, static_cast<int>(d.x));
    EXPECT_EQ(world->screen().height, static_cast<int>(d.y));
    // The slack allows for whole-pixel sizes; 450 by 800 gives 1.7778 exactly as wanted.
    EXPECT_NEAR(d.y / d.x, 16.0f / 9.0f, 0.02f);
}

TEST_F(Window, ARedCubeInFrontOfTheCameraOnTheSky) {
    Camera& camera = AddCamera();
    (void)camera;
    GameObject& cube = world->CreateGameObject("Cube");
    cube.transform().SetPosition({0, 0, 4});
    cube.transform().SetRotation(FromEuler({20, 30, 0}));
    cube.AddComponent<MeshRenderer>(MeshKind::Cube, Color::Red());

    std::string path = FORGE_TEST_BINARY_DIR "/red_cube.png";
    // A picture left by an earlier run would otherwise let the file checks below pass without
    // anything being written.
    std::filesystem::remove(path);
    std::vector<std::string> order;
    // Registered with the higher number first, so the expected order can only come from sorting by
    // number. Both passes hold a reference to the local list, so no frame may be drawn after this
    // body returns.
    System().AddScreenPass(20, [&] { order.push_back("late"); });
    System().AddScreenPass(5, [&] { order.push_back("early"); });
    System().RequestScreenshot(path);
    world->Step();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
    EXPECT_FALSE(System().ScreenshotPending());
    ASSERT_EQ(System().ScreenshotsWritten(), 1);

    const FrameImage& frame = System().LastCapture();
    ASSERT_EQ(frame.width, world->screen().width);
    const uint8_t* centre = frame.AtScreen(frame.width / 2, frame.height / 2);
    EXPECT_TRUE(Reddish(centre)) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    // AtScreen counts y from the bottom, so height - 5 is close to the top edge. Column 4 keeps
    // clear of the cube.
    const uint8_t* top = frame.AtScreen(4, frame.height - 5);
    EXPECT_TRUE(SkyBlue(top)) << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    // The sky is a gradient: paler towards the bottom.
    const uint8_t* bottom = frame.AtScreen(4, 4);
    // Compares red plus green: with a top of 100,170 the sum is 270, and the bottom must then
    // exceed 310.
    EXPECT_GT(bottom[0] + bottom[1], top[0] + top[1] + 40);

    // The file on disk is the same picture.
    int w = 0, h = 0, n = 0;
    // The final 3 makes stb_image return three bytes per pixel whatever the file holds; n only
    // receives the file's own channel count.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, frame.width);
    EXPECT_EQ(h, frame.height);
    // Rows are packed without padding, so for 450 by 800 the middle pixel starts at byte (400 *
    // 450 + 225) * 3 = 540675. The cast makes the product size_t rather than int.
    const unsigned char* pc = png + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
    EXPECT_TRUE(Reddish(pc));
    // The checks since the null test are EXPECTs, which carry on after a failure, so the pixels
    // are freed either way.
    stbi_image_free(png);
}

// Checks the camera's arithmetic against the pixels actually drawn. The ball lies right of and
// above the centre of the tilted view, so a flipped axis in either one would make the sample miss
// it.
TEST_F(Window, WorldToScreenPointMatchesWhereThingsAreDrawn) {
    Camera& camera = AddCamera();
    camera.transform().SetPosition({0, 6, -7});
    camera.transform().SetRotation(FromEuler({35, 0, 0}));
    GameObject& ball = world->CreateGameObject("Ball");
    ball.transform().SetPosition({1.8f, 0.5f, 3});
    ball.transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    ball.AddComponent<MeshRenderer>(MeshKind::Sphere, Color::Red());
    System().RequestScreenshot(FORGE_TEST_BINARY_DIR "/projected_ball.png");
    world->Step();
    const FrameImage& frame = System().LastCapture();
    Vector3 s = camera.WorldToScreenPoint(ball.transform().position());
    // A point behind the camera also gets x and y, only mirrored; they say where it is drawn only
    // when the depth is positive.
    ASSERT_GT(s.z, 0);
    EXPECT_TRUE(Reddish(frame.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y))));
    // A little way beside it there is sky or nothing red.
    EXPECT_FALSE(Reddish(frame.AtScreen(static_cast<int>(s.x) + 60, static_cast<int>(s.y))));
}

TEST_F(Window, OnlyFrontFacesAreDrawn) {
    AddCamera();
    GameObject& quad = world->CreateGameObject("Quad");
    quad.transform().SetPosition({0, 0, 3});
    quad.AddComponent<MeshRenderer>(MeshKind::Quad, Color::Red());
    System().RequestScreenshot(FORGE_TEST_BINARY_DIR "/quad_front.png");
    world->Step();
    // LastCapture hands out a reference, so the front picture is examined before the second one is
    // taken.
    const FrameImage& front = System().LastCapture();
    EXPECT_TRUE(Reddish(front.AtScreen(front.width / 2, front.height / 2)));
    quad.transform().SetRotation(AngleAxis(180, Vec3::up));
    System().RequestScreenshot(FORGE_TEST_BINARY_DIR "/quad_back.png");
    world->Step();
    const FrameImage& back = System().LastCapture();
    // Proves that a frame was really drawn; a blank picture would also pass the check that the
    // middle is not red.
    EXPECT_TRUE(SkyBlue(back.AtScreen(back.width / 2, back.height - 5)));
    EXPECT_FALSE(Reddish(back.AtScreen(back.width / 2, back.height / 2)));
}

// Meshes sharing a mesh and material state go in one instanced call; each instance keeps its
// own place and colour, and a batch after the first reads its own instances.
TEST_F(Window, InstancedMeshesKeepTheirOwnPlacesAndColours) {
    Camera& camera = AddCamera();
    // Returns a pointer to an object the World owns, so the caller must not delete it.
    auto put = [&](const char* name, MeshKind mesh, Vector3 at, Color color) {
        GameObject& g = world->CreateGameObject(name);
        g.transform().SetPosition(at);
        g.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        g.AddComponent<MeshRenderer>(mesh, color);
        return &g;
    };
    // Cubes and spheres alternate, so getting two batches from four meshes means gathering by
    // mesh, not just joining neighbours. The places are far enough apart that no object hides the
    // centre of another.
    GameObject* things[] = {put("Red", MeshKind::Cube, {-1.2f, 0, 5}, Color::Red()),
                            put("Ball", MeshKind::Sphere, {0, -1.2f, 5}, Color(0.1f, 0.2f, 1, 1)),
                            put("Green", MeshKind::Cube, {1.2f, 0, 5}, Color::Green()),
                            put("Ball2", MeshKind::Sphere, {0, 1.2f, 5}, Color::Red())};
    System().RequestScreenshot(FORGE_TEST_BINARY_DIR "/instanced.png");
    world->Step();
    const DrawStats& stats = System().LastFrameStats();
    EXPECT_EQ(stats.batches, 2u);
    EXPECT_EQ(stats.meshes, 4u);
    EXPECT_EQ(stats.drawCalls, 3u);  // the sky and two batches
    const FrameImage& frame = System().LastCapture();
    auto at = [&](GameObject* g) {
        Vector3 s = camera.WorldToScreenPoint(g->transform().position());
        return frame.AtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const uint8_t* red = at(things[0]);
    const uint8_t* blue = at(things[1]);
    const uint8_t* green = at(things[2]);
    // Shares the sphere batch with the blue ball, so a batch that used one colour for all its
    // instances would fail on one of the two.
    const uint8_t* red2 = at(things[3]);
    EXPECT_TRUE(Reddish(red)) << int(red[0]) << "," << int(red[1]) << "," << int(red[2]);
    EXPECT_TRUE(blue[2] > 150 && blue[0] < 100) << int(blue[0]) << "," << int(blue[1]) << "," << int(blue[2]);
    EXPECT_TRUE(green[1] > 150 && green[0] < 100) << int(green[0]) << "," << int(green[1]) << "," << int(green[2]);
    EXPECT_TRUE(Reddish(red2)) << int(red2[0]) << "," << int(red2[1]) << "," << int(red2[2]);
}

TEST_F(Window, AScreenshotAtAGivenFrameWaitsForIt) {
    AddCamera();
    std::string path = FORGE_TEST_BINARY_DIR "/at_frame.png";
    std::filesystem::remove(path);
    // The number is a frame count of the World, not a delay in seconds: after four steps the
    // request still waits, and the fifth step writes the file.
    System().RequestScreenshotAtFrame(path, 5);
    world->StepFrames(4);
    EXPECT_TRUE(System().ScreenshotPending());
    EXPECT_FALSE(std::filesystem::exists(path));
    world->Step();
    EXPECT_FALSE(System().ScreenshotPending());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(Window, MouseEventsBecomePointerEventsWithTheOriginBottomLeftAndListenersMayConsumeThem) {
    // Let the window settle: a new window gets exposure, focus and pointer events of its own.
    std::vector<InputEvent> events;
    for (int i = 0; i < 5; ++i) {
        SDL_Delay(20);
        window->PollEvents(events);
    }
    // Drops what the new window received by itself, so that the size checks below count only the
    // events pushed here.
    events.clear();
    std::vector<Uint32> seen;
    bool consumeKeys = true;
    // Returning true consumes the event, so PollEvents does not pass it on, yet it has already
    // been noted in seen. The listener refers to consumeKeys, so changing that variable later
    // changes its answer without registering it again.
    window->AddEventListener([&](const SDL_Event& e) {
        seen.push_back(e.type);
        return consumeKeys && e.type == SDL_KEYDOWN;
    });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    SDL_PushEvent(&down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_s;
    SDL_PushEvent(&key);
    SDL_Event touchCopy = down;  // what SDL sends for a finger as a mouse: ignored
    touchCopy.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&touchCopy);

    EXPECT_TRUE(window->PollEvents(events));
    // Three events were pushed and one comes out: the listener took the key and the touch copy was
    // dropped.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
    Vector2 expected = window->ToScreen(10, 20);
    EXPECT_EQ(events[0].position, expected);
    // SDL counts y from the top and in window units. The half aims at the middle of row 20: at
    // height 800 and scale 1 the result is 779.5, at height 1600 and scale 2 it is 1559.
    EXPECT_NEAR(expected.y, world->screen().height - 20.5f * world->screen().dpiScale, 1.0f);
    // Searched for rather than compared as a list, since the window may still receive events of
    // its own.
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());

    consumeKeys = false;
    SDL_PushEvent(&key);
    events.clear();
    window->PollEvents(events);
    // The same key event now comes through, so the listener's answer was what held it back before.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(events[0].key, Key::S);

    // Through the World: the pointer press reaches Input.
    SDL_PushEvent(&down);
    // Step polls the installed window itself, so the test does not call PollEvents here.
    world->Step();
    EXPECT_TRUE(world->input().pointerDown);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    events.clear();
    // A quit request shows both as a false result and as a state that can still be asked for
    // afterwards.
    EXPECT_FALSE(window->PollEvents(events));
    EXPECT_TRUE(window->CloseRequested());
}

// The engine has no name of its own to put on the title bar: the program gives it.
TEST(WindowTitle, IsWhatTheProgramGivesAndNothingOtherwise) {
    std::string why;
    if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display for window tests: " << why;
    for (const char* title : {"", "Some game"}) {
        World world;
        WindowOptions options;
        options.title = title;
        options.vsync = false;
        options.hidden = true;
        // This window is not installed in the World. The local pointer owns it and, being declared
        // after world, destroys it first.
        auto window = SdlWindow::Create(world, options, why);
        if (!window) GTEST_SKIP() << "no window could be opened on this display: " << why;
        EXPECT_STREQ(SDL_GetWindowTitle(window->Handle()), title);
    }
}

// Puts an environment variable back as it was when the scope ends.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old text is copied before the change,
    // because the pointer from getenv may not survive a setenv.
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        if (old) saved = old;
        had = old != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name;
    std::string saved;
    // Tells a variable that was unset from one that was set but empty; the two are restored
    // differently.
    bool had = false;
};

// Every way of having no window leaves the World headless with one line saying why, and logs
// nothing itself: the program says it once.
TEST(WindowWithoutDisplay, OpenWindowSaysWhyInOneLineAndLeavesTheWorldHeadless) {
    struct Case {
        const char* display;
        const char* videoDriver;
        const char* expected;
    };
    // SDL tries a comma-separated driver list in order, so in the last case x11 fails on the bad
    // display and offscreen is taken instead.
    const Case cases[] = {
        {nullptr, nullptr, "no display"},
        {":4093", nullptr, "DISPLAY :4093 cannot be opened"},
        {"no-such-host:0", nullptr, "DISPLAY no-such-host:0 cannot be opened"},
        // SDL settling on a driver that draws into memory is no window either.
        {":4093", "x11,offscreen", "only its \"offscreen\" video driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " + (c.videoDriver ? c.videoDriver : ""));
        ScopedEnv display("DISPLAY", c.display);
        // Removed in each case, or a machine running Wayland could still open a window and the
        // call would succeed.
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
        World world;
        std::string why;
        EXPECT_FALSE(Platform::OpenWindow(world, {}, why));
        EXPECT_NE(why.find(c.expected), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        EXPECT_FALSE(world.rendering);
        // A headless window object is still there, so code that asks the backend for its window
        // need not handle null.
        EXPECT_TRUE(world.backends().window->IsHeadless());
        EXPECT_EQ(world.FindSystem<RenderSystem>(), nullptr);
        EXPECT_TRUE(world.Logs().Lines().empty()) << ::testing::PrintToString(world.Logs().Lines());
        world.StepFrames(3);  // and it runs
        EXPECT_EQ(world.time().frameCount, 3u);
    }
}

}  // namespace
