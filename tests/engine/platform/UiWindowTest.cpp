// Screens drawn in a real window (Xvfb when there is no display): what a player would see.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TestWindow.h"
#include "XvfbServer.h"
#include "engine/render/TextureLibrary.h"
#include "engine//core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/data/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace forge;

// The COLLECT face colour is about (56, 199, 82) unshaded, which passes; the limits leave some
// room for rounding and blending.
bool Greenish(const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 140; }
// Near-pure white, so the blended edge pixels of a glyph mostly do not count.
bool White(const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }

// Gives each test a new world with a real window, loaded fonts and scripted input. A test builds
// its screen, scripts input by frame number, asks for a capture, steps the world and then reads
// pixels from the last capture.
class UiWindow : public ::testing::Test {
protected:
    std::unique_ptr<World> world;
    // Not owned: the world holds the script after SetUp, so this pointer is good only while the
    // world lives.
    ScriptedInput* input = nullptr;

    // The display has to be there before a window can open. A skip or a failed assertion here also
    // keeps the test body from running, so the bodies can use world and input without checking
    // them.
    void SetUp() override {
        std::string why;
        if (!rendertest::XvfbServer::Ensure(why)) GTEST_SKIP() << "no X display for window tests: " << why;
        forge::Content content(FORGE_CONTENT_DIR);
        // Missing fonts fail the test rather than skip it: they are part of the content, not of
        // the machine.
        ASSERT_TRUE(FontLibrary::Get().LoadFaces(content));
        world = std::make_unique<World>();
        if (!rendertest::OpenTestWindow(*world)) GTEST_SKIP() << "no window could be opened on this display";
        auto script = std::make_unique<ScriptedInput>();
        // Taken before the move, which leaves script empty.
        input = script.get();
        world->SetInputSource(std::move(script));
    }

    RenderSystem& Render() { return world->GetSystem<RenderSystem>(); }

    // The win screen over a small scene: title, level money, a big green COLLECT button and a
    // NEXT button, all laid out in fractions of the screen.
    Button& BuildWinScreen() {
        GameObject& cam = world->CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 6, -8});
        cam.transform().LookAt({0, 0, 2});
        GameObject& ground = world->CreateGameObject("Ground");
        ground.AddComponent<MeshRenderer>(MeshKind::Plane, Color{0.93f, 0.85f, 0.62f, 1});
        GameObject& gate = world->CreateGameObject("GateLabel");
        gate.transform().SetPosition({0, 1.5f, 4});
        auto& sign = gate.AddComponent<TextMesh>();
        sign.text = "X3";
        sign.characterSize = 1.2f;

        GameObject& canvas = world->CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        // Objects go straight under the canvas unless a parent is given, as the two button labels
        // do.
        auto add = [&](const char* name, Transform* parent = nullptr) -> GameObject& {
            return world->CreateGameObject(name, parent ? parent : &canvas.transform());
        };
        GameObject& dim = add("Dim");
        dim.AddComponent<ScreenRect>().Stretch();
        // Black at 35 % over the scene. The buttons must come out on top of it: a green of 199
        // seen through it would be about 199 * 0.65 = 129 and fail Greenish.
        dim.AddComponent<Image>().color = {0, 0, 0, 0.35f};

        GameObject& title = add("Title");
        // Two different anchors span a band, and a size of zero adds nothing to it. The title
        // therefore fills 5 to 95 % across and 72 to 82 % up, the same band in which the test
        // counts white pixels.
        title.AddComponent<ScreenRect>().Anchor({0.05f, 0.72f}, {0.95f, 0.82f}).Size({0, 0}, ScreenUnit::Pixels);
        auto& titleText = title.AddComponent<Text>();
        titleText.text = "LEVEL COMPLETE";
        titleText.fontSize = 0.06f;

        GameObject& money = add("LevelMoney");
        // One anchor point with a size given as fractions of the screen: 60 % of the width by 7 %
        // of the height.
        money.AddComponent<ScreenRect>().Anchor({0.5f, 0.62f}).Size({0.6f, 0.07f}, ScreenUnit::Fraction);
        auto& moneyText = money.AddComponent<Text>();
        moneyText.text = "+70";
        moneyText.fontSize = 0.06f;
        moneyText.color = {1.0f, 0.86f, 0.2f, 1};

        GameObject& coin = add("Coin");
        // Both sides are measured from the screen's width, so the coin is square whatever the
        // window's shape.
        coin.AddComponent<ScreenRect>().Anchor({0.27f, 0.62f}).Size({0.09f, 0.09f}, ScreenUnit::WidthFraction);
        auto& coinImage = coin.AddComponent<Image>();
        coinImage.sprite = TextureLibrary::Builtin("circle");  // a built-in texture, drawn through the sprite path
        coinImage.color = {1.0f, 0.8f, 0.15f, 1};
        coinImage.preserveAspect = true;

        GameObject& progress = add("Progress");
        progress.AddComponent<ScreenRect>().Anchor({0.5f, 0.55f}).Size({0.7f, 0.025f}, ScreenUnit::Fraction);
        auto& slider = progress.AddComponent<Slider>();
        // The maximum goes first, so that 7 is already in range when it is set.
        slider.SetMaxValue(10);
        slider.SetValue(7);

        GameObject& collect = add("Collect");
        collect.AddComponent<ScreenRect>()
            .Anchor({0.5f, 0.3f})
            .Size({0.7f, 0.2f}, ScreenUnit::WidthFraction);  // 20 % of the width tall
        auto& image = collect.AddComponent<Image>();
        image.color = {0.22f, 0.78f, 0.32f, 1};
        image.cornerRadius = 0.35f;
        image.shadow = true;
        auto& button = collect.AddComponent<Button>();
        GameObject& label = add("Label", &collect.transform());
        // Fills the parent button, which keeps the label on it wherever the button is laid out.
        label.AddComponent<ScreenRect>().Stretch();
        auto& text = label.AddComponent<Text>();
        text.text = "COLLECT";
        text.fontSize = 0.045f;

        GameObject& next = add("Next");
        next.AddComponent<ScreenRect>().Anchor({0.5f, 0.14f}).Size({0.45f, 0.18f}, ScreenUnit::WidthFraction);
        auto& nextImage = next.AddComponent<Image>();
        nextImage.color = {0.25f, 0.55f, 0.95f, 1};
        nextImage.cornerRadius = 0.5f;
        nextImage.shadow = true;
        next.AddComponent<Button>();
        GameObject& nextLabel = add("Label", &next.transform());
        nextLabel.AddComponent<ScreenRect>().Stretch();
        auto& nextText = nextLabel.AddComponent<Text>();
        nextText.text = "NEXT";
        nextText.fontSize = 0.035f;

        GameObject& ring = add("Timer");
        ring.AddComponent<ScreenRect>().Anchor({0.85f, 0.9f}).Size({0.12f, 0.12f}, ScreenUnit::WidthFraction);
        auto& ringImage = ring.AddComponent<Image>();
        ringImage.shape = ImageShape::Ring;
        ringImage.fillMethod = FillMethod::Radial;
        ringImage.fillOrigin = FillOrigin::Top;
        ringImage.SetFillAmount(0.65f);
        return button;
    }
};

TEST_F(UiWindow, WinScreenWithTextAndButtonsRenders) {
    Button& collect = BuildWinScreen();
    UISystem& ui = world->GetSystem<UISystem>();
    EXPECT_TRUE(ui.AttachedToWindow());

    std::string path = FORGE_TEST_BINARY_DIR "/ui_win_screen.png";
    // A picture left by an earlier run would otherwise satisfy the exists check below.
    std::filesystem::remove(path);
    Render().RequestScreenshot(path);
    world->Step();
    ASSERT_EQ(Render().ScreenshotsWritten(), 1);
    EXPECT_TRUE(std::filesystem::exists(path));

    const FrameImage& frame = Render().LastCapture();
    ASSERT_FALSE(frame.Empty());
    // Screen coordinates with y counted from the bottom, as AtScreen takes them, so these bounds
    // can be used to read pixels directly.
    const PixelRect button = collect.gameObject().GetComponent<ScreenRect>()->ScreenBounds();
    EXPECT_GE(button.height, 0.18f * static_cast<float>(world->screen().width));
    // The button's face is green, away from its label.
    int faceX = static_cast<int>(button.x + button.width * 0.06f);
    int faceY = static_cast<int>(button.center().y);
    const uint8_t* face = frame.AtScreen(faceX, faceY);
    EXPECT_TRUE(Greenish(face)) << int(face[0]) << "," << int(face[1]) << "," << int(face[2]);
    const int faceGreen = face[1];  // the next capture replaces these pixels
    // Its corners are rounded: the very corner shows what is behind.
    const uint8_t* corner = frame.AtScreen(static_cast<int>(button.x + 1), static_cast<int>(button.y + button.height - 2));
    EXPECT_FALSE(Greenish(corner));
    // White label pixels on the button, and white title pixels in the title band.
    auto whiteIn = [&](float x0, float y0, float x1, float y1) {
        // Counts over a half-open box, with the edges cut down to whole pixels. It reads the frame
        // by reference, so it has to be used before the next capture.
        int count = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) count += White(frame.AtScreen(x, y));
        return count;
    };
    EXPECT_GT(whiteIn(button.x, button.y, button.x + button.width, button.y + button.height), 300);
    float h = static_cast<float>(frame.height), w = static_cast<float>(frame.width);
    // The title's anchors again, turned into pixels.
    EXPECT_GT(whiteIn(0.05f * w, 0.72f * h, 0.95f * w, 0.82f * h), 800);
    // The coin sprite, tinted gold.
    const uint8_t* gold = frame.AtScreen(static_cast<int>(0.27f * w), static_cast<int>(0.62f * h));
    // The tint is about (255, 204, 38); a sprite drawn without it, or a missing one, would not
    // meet all three limits.
    EXPECT_TRUE(gold[0] > 200 && gold[1] > 150 && gold[2] < 90) << int(gold[0]) << "," << int(gold[1]) << "," << int(gold[2]);

    // Held down, the button darkens.
    input->Press(world->time().frameCount + 1, {button.x + button.width * 0.06f, button.center().y});
    std::string pressedPath = FORGE_TEST_BINARY_DIR "/ui_win_screen_pressed.png";
    Render().RequestScreenshot(pressedPath);
    world->Step();
    ASSERT_TRUE(collect.IsPressed());
    const FrameImage& pressed = Render().LastCapture();
    const uint8_t* darker = pressed.AtScreen(faceX, faceY);
    // At least 31 lower than before: from 199 the green has to fall to 168 or less.
    EXPECT_LT(darker[1] + 30, faceGreen) << int(darker[1]) << " vs " << faceGreen;
}

TEST_F(UiWindow, JoystickRingAppearsUnderTheThumb) {
    GameObject& canvas = world->CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& area = world->CreateGameObject("Joystick", &canvas.transform());
    // The touch area is the lower 60 % of the screen, and the thumb goes down at 25 %, inside it.
    area.AddComponent<ScreenRect>().Anchor({0, 0}, {1, 0.6f}).Size({0, 0}, ScreenUnit::Pixels);
    auto& stick = area.AddComponent<Joystick>();
    stick.handleRange = 0.16f;
    stick.handleRangeUnits = ScreenUnit::WidthFraction;
    world->GetSystem<UISystem>();
    float w = static_cast<float>(world->screen().width), h = static_cast<float>(world->screen().height);
    Vector2 down{0.4f * w, 0.25f * h};
    // Both parts of the move are fractions of the width, giving a length of about 0.112 of it.
    // That is within the handle range of 0.16, so the thumb does not pass the end of the stick's
    // travel.
    input->Press(1, down).Move(2, down + Vector2(0.1f * w, 0.05f * w));
    std::string path = FORGE_TEST_BINARY_DIR "/ui_joystick.png";
    // Frame 1 has the press and frame 2 the move, so the picture shows the stick pushed aside.
    Render().RequestScreenshotAtFrame(path, 2);
    world->StepFrames(2);
    ASSERT_EQ(Render().ScreenshotsWritten(), 1);
    const FrameImage& frame = Render().LastCapture();
    // The stick itself says where its knob is, so the check does not depend on how the ring is
    // placed.
    Vector2 knob = stick.KnobPosition();
    const uint8_t* k = frame.AtScreen(static_cast<int>(knob.x), static_cast<int>(knob.y));
    EXPECT_TRUE(White(k)) << int(k[0]) << "," << int(k[1]) << "," << int(k[2]);
}

TEST_F(UiWindow, F1ShowsTheDeveloperOverlayOverTheGame) {
    BuildWinScreen();
    UISystem& ui = world->GetSystem<UISystem>();
    // Selected by name while the overlay is still hidden; BuildWinScreen made the object.
    ui.Overlay().Select(world->Find("Collect"));
    input->KeyPress(1, Key::F1);
    std::string path = FORGE_TEST_BINARY_DIR "/ui_overlay.png";
    // One frame after the key press, which gives the overlay a frame to appear.
    Render().RequestScreenshotAtFrame(path, 2);
    world->StepFrames(2);
    ASSERT_TRUE(ui.OverlayVisible());
    ASSERT_EQ(Render().ScreenshotsWritten(), 1);
    // The overlay window's dark background covers the top-left corner of the screen.
    const FrameImage& frame = Render().LastCapture();
    // Fixed pixels, 300 from the left and 320 below the top, and not fractions of the screen. The
    // sum must stay under 150, an average of 50 a channel, which the bright scene would exceed.
    const uint8_t* p = frame.AtScreen(300, frame.height - 320);  // inside the scene tree box
    EXPECT_LT(p[0] + p[1] + p[2], 150) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

}  // namespace
