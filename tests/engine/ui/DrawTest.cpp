// The painter's output, read from Dear ImGui's draw lists in headless frames (no window, no GL).
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "UiFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/WorldCover.h"

namespace uitest {
namespace {

using forge::Vector2;

struct Vertex {
    Vector2 screen;  // pixels, origin bottom-left like every screen point
    unsigned r, g, b, a;
};

// Every vertex of a frame, with ImGui's top-left positions turned back into screen points.
std::vector<Vertex> Vertices(const ImDrawData* data, float screenHeight) {
    std::vector<Vertex> out;
    if (!data) return out;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawVert& v : list->VtxBuffer) {
            ImU32 c = v.col;
            out.push_back({{v.pos.x, screenHeight - v.pos.y},
                           (c >> IM_COL32_R_SHIFT) & 0xFF,
                           (c >> IM_COL32_G_SHIFT) & 0xFF,
                           (c >> IM_COL32_B_SHIFT) & 0xFF,
                           (c >> IM_COL32_A_SHIFT) & 0xFF});
        }
    }
    return out;
}

std::vector<Vertex> Where(const std::vector<Vertex>& all, const std::function<bool(const Vertex&)>& keep) {
    std::vector<Vertex> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), keep);
    return out;
}

bool IsWhite(const Vertex& v) { return v.r == 255 && v.g == 255 && v.b == 255 && v.a == 255; }

forge::PixelRect Bounds(const std::vector<Vertex>& vs) {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const Vertex& v : vs) {
        lo = glm::min(lo, v.screen);
        hi = glm::max(hi, v.screen);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class Drawing : public UiWorld {
protected:
    std::vector<Vertex> Frame() { return Vertices(ui().DrawFrame(), static_cast<float>(world.screen().height)); }

    // A green rounded button with a white "PLAY" label on it.
    forge::Button& PlayButton(ClickCounter& counter) {
        forge::Button& b = MakeButton("Play", 0.5f, 0.2f, 0.6f, 0.12f, counter);
        b.gameObject().GetComponent<forge::Image>()->color = {0.2f, 0.8f, 0.3f, 1};
        forge::GameObject& label = world.CreateGameObject("Label", &b.transform());
        label.AddComponent<forge::ScreenRect>().Stretch();
        auto& text = label.AddComponent<forge::Text>();
        text.text = "PLAY";
        text.fontSize = 0.05f;
        return b;
    }

    // The main camera, looking at the origin from `at`.
    forge::Camera& MainCamera(forge::Vector3 at = {0, 5, -10}) {
        forge::GameObject& cam = world.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        auto& camera = cam.AddComponent<forge::Camera>();
        cam.transform().SetPosition(at);
        cam.transform().LookAt({0, 0, 0});
        return camera;
    }

    // What the world paints over the scene: a yellow ring on a world-space canvas lying on the
    // ground, and a blue "LV 1" label near the camera (before the screen's middle).
    forge::GameObject& WorldRingAndLabel() {
        forge::GameObject& holder = world.CreateGameObject("Ring");
        holder.transform().SetEulerAngles({90, 0, 0});
        holder.AddComponent<forge::ScreenRect>().Size({4, 4}, forge::ScreenUnit::Pixels);
        holder.AddComponent<forge::Canvas>().renderMode = forge::CanvasMode::WorldSpace;
        forge::GameObject& disc = world.CreateGameObject("Disc", &holder.transform());
        disc.AddComponent<forge::ScreenRect>().Stretch();
        disc.AddComponent<forge::Image>().color = {1, 0.9f, 0.1f, 1};
        forge::GameObject& sign = world.CreateGameObject("Sign");
        sign.transform().SetPosition({0, 2, -6});
        auto& label = sign.AddComponent<forge::TextMesh>();
        label.text = "LV 1";
        label.color = {0.2f, 0.4f, 1.0f, 1};
        return sign;
    }
};

TEST_F(Drawing, FontsAreTheContentFoldersFacesWithEveryScriptTheGameShows) {
    forge::FontLibrary& fonts = forge::FontLibrary::Get();
    ASSERT_TRUE(fonts.Ready()) << "the faces in content/fonts did not load";
    // Bold is wider than regular for the same text and size.
    EXPECT_GT(fonts.Measure("LEVEL 3", true, 40).x, fonts.Measure("LEVEL 3", false, 40).x);
    EXPECT_NEAR(fonts.Measure("LEVEL 3", true, 40).y, 40, 1);
    // Latin, Greek, Cyrillic and the arrows hints use, at every baked size of both faces.
    const ImWchar wanted[] = {'A', 0x00E9, 0x0151, 0x03A9, 0x03B1, 0x0416, 0x044F, 0x2190, 0x2192, 0x21D0, 0x21D2};
    for (bool bold : {false, true}) {
        for (float size : {12.0f, 30.0f, 60.0f, 120.0f}) {
            ImFont* font = fonts.Pick(bold, size);
            ASSERT_NE(font, nullptr);
            for (ImWchar c : wanted)
                EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << std::hex << "U+" << c << (bold ? " bold " : " ") << size;
        }
    }
}

TEST_F(Drawing, AContentFolderWithoutTheFacesIsSaidOnceAndTheFacesInUseStay) {
    std::filesystem::path empty = std::filesystem::path(FORGE_TEST_BINARY_DIR) / "no_fonts_here";
    std::filesystem::create_directories(empty);
    forge::Content content(empty);
    EXPECT_FALSE(forge::FontLibrary::Get().LoadFaces(content));
    size_t said = 0;
    for (const std::string& line : world.Logs().Lines()) said += line.find("fonts/DejaVuSans.ttf") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(forge::FontLibrary::Get().Ready());
    EXPECT_NE(forge::FontLibrary::Get().Pick(true, 40)->FindGlyphNoFallback(0x0416), nullptr);
}

TEST_F(Drawing, ButtonWithLabelDrawsItsShapeAndReadableText) {
    ClickCounter& counter = Counter();
    PlayButton(counter);
    std::vector<Vertex> all = Frame();
    forge::PixelRect button{90, 160 - 48, 270, 96};  // 0.6 x 0.12 of 450 x 800, centred at (225, 160)
    auto green = Where(all, [](const Vertex& v) { return v.g > 150 && v.r < 80; });
    ASSERT_FALSE(green.empty());
    forge::PixelRect shape = Bounds(green);
    EXPECT_NEAR(shape.x, button.x, 1.5f);
    EXPECT_NEAR(shape.width, button.width, 3);
    EXPECT_NEAR(shape.height, button.height, 3);
    // The label: white glyph quads, as tall as 5 % of the screen, centred on the button.
    auto glyphs = Where(all, IsWhite);
    ASSERT_GE(glyphs.size(), 16u);  // four letters, four corners each
    forge::PixelRect text = Bounds(glyphs);
    EXPECT_NEAR(text.center().x, 225, 4);
    EXPECT_NEAR(text.center().y, 160, 6);
    EXPECT_GT(text.height, 0.03f * 800);
    EXPECT_LT(text.height, 0.05f * 800);
    EXPECT_TRUE(button.Contains(text.min()) && button.Contains(text.max()));
    // The dark outline sits around the white text.
    auto outline = Where(all, [](const Vertex& v) { return v.r < 40 && v.g < 40 && v.a > 200; });
    EXPECT_GT(outline.size(), glyphs.size() * 4);
}

TEST_F(Drawing, DrawingAFrameDrawsTheLatestPlacesAndChangesNothingTheGamePlaysWith) {
    // A box laid out by the first frame, then moved by hand as a tween moves it, and a box made
    // since: drawn where they are now, while the game's state stays that of
    // a headless run, which never draws.
    forge::GameObject& moved = Widget("Moved", 0.5f, 0.5f, 0.2f, 0.1f);
    moved.AddComponent<forge::Image>().color = {0.2f, 0.8f, 0.3f, 1};
    world.Step();
    moved.transform().SetLocalPosition({100, 600, 0});
    forge::GameObject& fresh = Widget("Fresh", 0.5f, 0.1f, 0.2f, 0.1f);
    fresh.AddComponent<forge::Image>().color = {0.2f, 0.3f, 0.9f, 1};
    const uint64_t before = world.StateHash();

    std::vector<Vertex> all = Frame();
    const forge::PixelRect green = Bounds(Where(all, [](const Vertex& v) { return v.g > 150 && v.r < 80; }));
    EXPECT_NEAR(green.center().x, 100, 2);
    EXPECT_NEAR(green.center().y, 600, 2);
    const forge::PixelRect blue = Bounds(Where(all, [](const Vertex& v) { return v.b > 200 && v.g < 100; }));
    EXPECT_NEAR(blue.center().x, 225, 2);
    EXPECT_NEAR(blue.center().y, 80, 2);
    EXPECT_EQ(world.StateHash(), before);

    // The next frame's layout keeps the moved box where it was put.
    world.Step();
    EXPECT_EQ(moved.transform().localPosition(), forge::Vector3(100, 600, 0));
}

TEST_F(Drawing, PressedButtonDarkensAndDisabledFades) {
    ClickCounter& counter = Counter();
    forge::Button& b = PlayButton(counter);
    auto greenOf = [](const std::vector<Vertex>& vs) {
        unsigned best = 0;
        for (const Vertex& v : vs)
            if (v.r < 100 && v.b < 100 && v.g > 60 && v.a == 255) best = std::max(best, v.g);
        return best;
    };
    unsigned normal = greenOf(Frame());
    EXPECT_EQ(normal, 204u);  // 0.8 of 255
    Script().Press(1, At(0.5f, 0.2f)).Release(3, At(0.5f, 0.2f));
    world.Step();
    ASSERT_TRUE(b.IsPressed());
    std::vector<Vertex> pressed = Frame();
    EXPECT_NEAR(greenOf(pressed), 204 * 0.72, 2);
    // It also shrinks a little about its centre.
    auto shape = Bounds(Where(pressed, [](const Vertex& v) { return v.g > 100 && v.r < 80 && v.a == 255; }));
    EXPECT_NEAR(shape.width, 270 * 0.95f, 3);
    EXPECT_NEAR(shape.center().x, 225, 1);
    world.StepFrames(2);
    EXPECT_EQ(greenOf(Frame()), 204u);
    b.interactable = false;
    auto faded = Where(Frame(), [](const Vertex& v) { return v.g > 100 && v.r < 80; });
    ASSERT_FALSE(faded.empty());
    EXPECT_NEAR(faded.front().a, 128, 2);
}

TEST_F(Drawing, LongTextShrinksToStayInItsRect) {
    forge::GameObject& g = Widget("Hint", 0.5f, 0.5f, 0.4f, 0.05f);
    auto& text = g.AddComponent<forge::Text>();
    text.text = "MOVE THE STICK TO WALK AROUND";
    text.fontSize = 0.05f;
    text.outline = false;
    forge::PixelRect box = g.GetComponent<forge::ScreenRect>()->ScreenBounds();
    forge::PixelRect shrunk = Bounds(Where(Frame(), IsWhite));
    EXPECT_GE(shrunk.x, box.x - 0.5f);
    EXPECT_LE(shrunk.x + shrunk.width, box.x + box.width + 0.5f);
    text.shrinkToFit = false;
    forge::PixelRect spilled = Bounds(Where(Frame(), IsWhite));
    EXPECT_GT(spilled.width, box.width * 1.5f);
}

TEST_F(Drawing, WrappedTextBreaksIntoLinesInsideItsWidth) {
    forge::GameObject& g = Widget("Hint", 0.5f, 0.5f, 0.5f, 0.3f);
    auto& text = g.AddComponent<forge::Text>();
    text.text = "DRAG TO MOVE THE SQUAD AND GROW IT AT THE GATES";
    text.fontSize = 0.04f;
    text.wrap = true;
    text.outline = false;
    forge::PixelRect box = g.GetComponent<forge::ScreenRect>()->ScreenBounds();
    forge::PixelRect drawn = Bounds(Where(Frame(), IsWhite));
    EXPECT_LE(drawn.width, box.width + 0.5f);
    EXPECT_GT(drawn.height, 0.04f * 800 * 2.5f);  // three lines or more
}

TEST_F(Drawing, JoystickRingShowsOnlyWhileTheThumbIsDown) {
    forge::GameObject& area = Widget("Joystick", 0.5f, 0.25f, 1, 0.5f);
    auto& stick = area.AddComponent<forge::Joystick>();
    stick.handleRange = 80;
    auto translucent = [](const Vertex& v) { return v.r == 255 && v.a > 0 && v.a < 200; };
    EXPECT_TRUE(Where(Frame(), translucent).empty());
    Script().Press(1, {150, 200}).Move(2, {190, 200}).Release(4, {190, 200});
    world.StepFrames(2);
    std::vector<Vertex> held = Frame();
    forge::PixelRect ring = Bounds(Where(held, translucent));
    EXPECT_NEAR(ring.center().x, 150, 2);  // the ring stays where the thumb went down
    EXPECT_NEAR(ring.center().y, 200, 2);
    EXPECT_NEAR(ring.width, 160, 6);
    forge::PixelRect knob = Bounds(Where(held, [](const Vertex& v) { return v.r == 255 && v.a >= 240; }));
    EXPECT_NEAR(knob.center().x, 190, 2);  // the knob follows the finger
    world.StepFrames(2);
    EXPECT_TRUE(Where(Frame(), translucent).empty());
}

TEST_F(Drawing, WorldLabelsSitOnTheirScreenPointAndHideBehindTheCamera) {
    forge::Camera& camera = MainCamera();
    forge::GameObject& gate = world.CreateGameObject("GateLabel");
    gate.transform().SetPosition({1, 2, 3});
    auto& label = gate.AddComponent<forge::TextMesh>();
    label.text = "X3";
    label.characterSize = 1.5f;
    label.color = {0.2f, 0.4f, 1.0f, 1};
    auto blue = [](const Vertex& v) { return v.b == 255 && v.r == 51 && v.a == 255; };
    auto glyphs = Where(Frame(), blue);
    ASSERT_FALSE(glyphs.empty());
    forge::Vector3 s = camera.WorldToScreenPoint({1, 2, 3});
    forge::PixelRect drawn = Bounds(glyphs);
    // Glyph boxes sit a little off the advance box the text is centred by.
    EXPECT_NEAR(drawn.center().x, s.x, 0.1f * drawn.height);
    EXPECT_NEAR(drawn.center().y, s.y, 0.15f * drawn.height);
    // Nearer means larger.
    gate.transform().SetPosition({0.5f, 3, -5});
    EXPECT_GT(Bounds(Where(Frame(), blue)).height, drawn.height);
    gate.transform().SetPosition({0, 5, -20});  // behind the camera
    EXPECT_TRUE(Where(Frame(), blue).empty());
}

// Plate numbers and squad badges down a long road: near ones read in full, farther ones fade,
// and past their fade end nothing is drawn, so far rows do not pile up by the horizon. World
// labels and world-space canvases fade alike.
TEST_F(Drawing, WorldLabelsAndWorldCanvasesFadeWithDistanceFromTheCamera) {
    MainCamera({0, 0, -10});
    forge::GameObject& plate = world.CreateGameObject("PlateNumber");
    auto& label = plate.AddComponent<forge::TextMesh>();
    label.text = "x7";
    label.color = {0.2f, 0.4f, 1.0f, 1};
    label.outline = false;
    forge::GameObject& badge = world.CreateGameObject("Badge");
    badge.AddComponent<forge::ScreenRect>().Size({1, 1}, forge::ScreenUnit::Pixels);
    auto& canvas = badge.AddComponent<forge::Canvas>();
    canvas.renderMode = forge::CanvasMode::WorldSpace;
    forge::GameObject& disc = world.CreateGameObject("Disc", &badge.transform());
    disc.AddComponent<forge::ScreenRect>().Stretch();
    disc.AddComponent<forge::Image>().color = {1, 0.9f, 0.1f, 1};

    struct Kind {
        const char* name;
        forge::GameObject* object;
        float* fadeStart;
        float* fadeEnd;
        std::function<bool(const Vertex&)> colour;
    };
    const std::vector<Kind> kinds = {
        {"label", &plate, &label.fadeStart, &label.fadeEnd, [](const Vertex& v) { return v.b == 255 && v.r == 51; }},
        {"canvas", &badge, &canvas.fadeStart, &canvas.fadeEnd,
         [](const Vertex& v) { return v.r == 255 && v.g > 200 && v.b < 60; }},
    };
    for (const Kind& k : kinds) {
        plate.SetActive(k.object == &plate);
        badge.SetActive(k.object == &badge);
        *k.fadeStart = 10;
        *k.fadeEnd = 20;
        auto alpha = [&](float distance) {
            k.object->transform().SetPosition({0, 0, distance - 10});
            unsigned most = 0;
            for (const Vertex& v : Frame())
                if (k.colour(v)) most = std::max(most, v.a);
            return most;
        };
        EXPECT_EQ(alpha(6), 255u) << k.name;
        EXPECT_EQ(alpha(10), 255u) << k.name;
        const unsigned quarter = alpha(12.5f), half = alpha(15), late = alpha(18);
        EXPECT_NEAR(half, 128, 3) << k.name << " halfway through the fade";
        EXPECT_GT(quarter, half) << k.name;
        EXPECT_GT(half, late) << k.name;
        EXPECT_GT(late, 0u) << k.name;
        EXPECT_EQ(alpha(20), 0u) << k.name;
        EXPECT_EQ(alpha(40), 0u) << k.name;
        // Without a fade end it shows at any distance; a fade that ends before it starts is a
        // plain cut at its end.
        *k.fadeEnd = 0;
        EXPECT_EQ(alpha(40), 255u) << k.name;
        *k.fadeStart = 30;
        *k.fadeEnd = 15;
        EXPECT_EQ(alpha(14), 255u) << k.name;
        EXPECT_EQ(alpha(16), 0u) << k.name;
    }
}

TEST_F(Drawing, WorldSpaceCanvasLiesInTheSceneAsTheCameraSeesIt) {
    // A vision cone ring on the ground around an enemy squad.
    forge::Camera& camera = MainCamera({0, 8, -8});
    forge::GameObject& holder = world.CreateGameObject("CanvasHolder");
    holder.transform().SetEulerAngles({90, 0, 0});  // flat on the ground, facing up
    holder.AddComponent<forge::ScreenRect>().Size({4, 4}, forge::ScreenUnit::Pixels);
    holder.AddComponent<forge::Canvas>().renderMode = forge::CanvasMode::WorldSpace;
    forge::GameObject& cone = world.CreateGameObject("Cone", &holder.transform());
    cone.AddComponent<forge::ScreenRect>().Stretch();
    auto& image = cone.AddComponent<forge::Image>();
    image.shape = forge::ImageShape::Ellipse;
    image.color = {1, 0.9f, 0.1f, 1};
    auto yellow = [](const Vertex& v) { return v.r == 255 && v.g > 200 && v.b < 60 && v.a == 255; };
    forge::PixelRect drawn = Bounds(Where(Frame(), yellow));
    // The disc spans the projected points 2 units left, right, nearer and farther.
    forge::Vector3 left = camera.WorldToScreenPoint({-2, 0, 0}), right = camera.WorldToScreenPoint({2, 0, 0});
    forge::Vector3 nearer = camera.WorldToScreenPoint({0, 0, -2}), farther = camera.WorldToScreenPoint({0, 0, 2});
    EXPECT_NEAR(drawn.x, left.x, 2);
    EXPECT_NEAR(drawn.x + drawn.width, right.x, 2);
    EXPECT_NEAR(drawn.y, nearer.y, 2);
    EXPECT_NEAR(drawn.y + drawn.height, farther.y, 2);
    // A quarter cone covers a quarter of the picture's area (less, seen in perspective).
    image.fillMethod = forge::FillMethod::Radial;
    image.SetFillAmount(0.25f);
    EXPECT_LT(Bounds(Where(Frame(), yellow)).width, drawn.width * 0.6f);
    camera.transform().LookAt({0, 8, -20});  // looking away
    EXPECT_TRUE(Where(Frame(), yellow).empty());
}

// A result screen over the level: whatever lies in the world (signs, price tags, a ring on the
// ground) is drawn before every screen widget, so a panel covers it. Nearness, a screen canvas
// ordered below zero and a label that turns up after the screen change nothing of that.
TEST_F(Drawing, WorldLabelsAndWorldCanvasesAreDrawnBeforeEveryScreenWidget) {
    MainCamera();

    canvas->sortingOrder = -5;
    forge::GameObject& panel = Widget("RewardBox", 0.5f, 0.5f, 0.9f, 0.6f);
    panel.AddComponent<forge::Image>().color = {0.9f, 0.1f, 0.1f, 1};


    forge::GameObject& sign = WorldRingAndLabel();

    auto isPanel = [](const Vertex& v) { return v.r == 230 && v.g == 26 && v.b == 26; };
    auto isWorld = [](const Vertex& v) {
        return (v.r == 51 && v.g == 102 && v.b == 255) || (v.r == 255 && v.g == 230 && v.b == 26);
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "as placed" : "the label enabled again after the screen");
        std::vector<Vertex> all = Frame();
        size_t firstPanel = all.size(), lastWorld = 0, worldCount = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (isPanel(all[i])) firstPanel = std::min(firstPanel, i);
            if (isWorld(all[i])) {
                lastWorld = i;
                ++worldCount;
            }
        }
        ASSERT_LT(firstPanel, all.size());
        ASSERT_GT(worldCount, 8u) << "both the label and the ring are drawn";
        EXPECT_LT(lastWorld, firstPanel);
        sign.SetActive(false);
        panel.SetActive(false);
        panel.SetActive(true);
        sign.SetActive(true);
    }
}

// A squad's count badge (a world canvas and labels of a higher sortingOrder) stays on top of the
// "-1" labels that pop up nearer the camera around it; within one order, nearer covers farther.
TEST_F(Drawing, WorldLabelsAndCanvasesOfAHigherSortingOrderCoverNearerOnes) {
    MainCamera();
    forge::GameObject& ring = WorldRingAndLabel();  // "LV 1" at (0, 2, -6), near the camera
    forge::Canvas* badge = world.Find("Ring")->GetComponent<forge::Canvas>();
    forge::GameObject& far = world.CreateGameObject("Far");
    far.transform().SetPosition({0, 0, 4});
    auto& farLabel = far.AddComponent<forge::TextMesh>();
    farLabel.text = "17";
    farLabel.color = {0.1f, 0.9f, 0.2f, 1};
    forge::TextMesh& nearLabel = *ring.GetComponent<forge::TextMesh>();

    auto isNear = [](const Vertex& v) { return v.r == 51 && v.g == 102 && v.b == 255; };
    auto isFar = [](const Vertex& v) { return v.r == 26 && v.g == 230 && v.b == 51; };
    auto isRing = [](const Vertex& v) { return v.r == 255 && v.g == 230 && v.b == 26; };
    struct Case {
        const char* what;
        int nearOrder, farOrder, ringOrder;
        bool farOverNear, ringOverNear;
    } cases[] = {
        {"one order: far to near", 0, 0, 0, false, false},
        {"the far label above", 0, 1, 0, true, false},
        {"the ring canvas above", 0, 0, 1, false, true},
        {"the near label above both", 2, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nearLabel.sortingOrder = c.nearOrder;
        farLabel.sortingOrder = c.farOrder;
        badge->sortingOrder = c.ringOrder;
        std::vector<Vertex> all = Frame();
        size_t firstNear = all.size(), lastFar = 0, lastRing = 0, firstFar = all.size(), firstRing = all.size();
        for (size_t i = 0; i < all.size(); ++i) {
            if (isNear(all[i])) firstNear = std::min(firstNear, i);
            if (isFar(all[i])) lastFar = i, firstFar = std::min(firstFar, i);
            if (isRing(all[i])) lastRing = i, firstRing = std::min(firstRing, i);
        }
        ASSERT_LT(firstNear, all.size());
        ASSERT_LT(firstFar, all.size());
        ASSERT_LT(firstRing, all.size());
        EXPECT_EQ(firstFar > firstNear, c.farOverNear);
        EXPECT_EQ(firstRing > firstNear, c.ringOverNear);
        if (!c.farOverNear) {
            EXPECT_LT(lastFar, firstNear);
        }
        if (!c.ringOverNear) {
            EXPECT_LT(lastRing, firstNear);
        }
    }
}

// A result screen marked as covering the world hides every world label and world canvas while it
// shows, however near they are; hidden, switched off or faded out, it lets them show again.
TEST_F(Drawing, AShownScreenThatCoversTheWorldHidesItsLabelsAndCanvases) {
    MainCamera();

    forge::GameObject& screen = Widget("WinScreen", 0.5f, 0.5f, 1, 1);
    forge::GameObject& panel = Widget("Panel", 0.5f, 0.5f, 1, 1, &screen.transform());
    panel.AddComponent<forge::Image>().color = {0.9f, 0.1f, 0.1f, 0.5f};
    auto& cover = panel.AddComponent<forge::WorldCover>();
    auto& group = screen.AddComponent<forge::CanvasGroup>();

    WorldRingAndLabel();

    auto isLabel = [](const Vertex& v) { return v.r == 51 && v.g == 102 && v.b == 255; };
    auto isRing = [](const Vertex& v) { return v.r == 255 && v.g == 230 && v.b == 26; };
    auto isPanel = [](const Vertex& v) { return v.r == 230 && v.g == 26 && v.b == 26; };
    struct Case {
        const char* what;
        bool panelActive, coverEnabled;
        float groupAlpha;
        bool worldShown;
    } cases[] = {
        {"the screen shows", true, true, 1, false},
        {"the screen fades in", true, true, 0.2f, false},
        {"the screen is hidden", false, true, 1, true},
        {"the cover is switched off", true, false, 1, true},
        {"the screen has faded out", true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel.SetActive(c.panelActive);
        cover.SetEnabled(c.coverEnabled);
        group.alpha = c.groupAlpha;
        std::vector<Vertex> all = Frame();
        EXPECT_EQ(!Where(all, isLabel).empty(), c.worldShown);
        EXPECT_EQ(!Where(all, isRing).empty(), c.worldShown);
        if (c.panelActive && c.groupAlpha > 0) {
            EXPECT_FALSE(Where(all, isPanel).empty()) << "the screen itself draws";
        }
    }
}

TEST_F(Drawing, TweensFadeAWidgetAndAWholeScreen) {
    forge::GameObject& screen = Widget("LoseScreen", 0.5f, 0.5f, 1, 1);
    auto& group = screen.AddComponent<forge::CanvasGroup>();
    forge::GameObject& panel = Widget("Panel", 0.5f, 0.5f, 0.8f, 0.3f, &screen.transform());
    panel.AddComponent<forge::Image>().color = {0.9f, 0.2f, 0.2f, 1};
    forge::GameObject& hint = Widget("Hint", 0.5f, 0.8f, 0.8f, 0.1f);
    auto& text = hint.AddComponent<forge::Text>();
    text.text = "TRY AGAIN";
    text.outline = false;
    forge::Tween::Fade(group, 0, 1.0f, forge::Ease::Linear);
    forge::Tween::Fade(text, 0.25f, 1.0f, forge::Ease::Linear);
    world.StepSeconds(0.5f);
    auto alphaOf = [&](auto keep) {
        auto vs = Where(Frame(), keep);
        unsigned a = 0;
        for (const Vertex& v : vs) a = std::max(a, v.a);
        return a;
    };
    auto red = [](const Vertex& v) { return v.r > 200 && v.g < 80; };
    auto white = [](const Vertex& v) { return v.r == 255 && v.g == 255 && v.b == 255; };
    EXPECT_NEAR(alphaOf(red), 128, 10);
    EXPECT_NEAR(alphaOf(white), 255 * 0.625, 10);
    world.StepSeconds(0.6f);
    EXPECT_TRUE(Where(Frame(), red).empty());  // faded out: nothing drawn at all
    EXPECT_NEAR(alphaOf(white), 64, 3);
}

TEST_F(Drawing, F1TogglesTheDeveloperOverlay) {
    forge::GameObject& player = world.CreateGameObject("Player");
    player.AddComponent<ClickCounter>().clicks = 7;
    size_t plain = Frame().size();
    Script().KeyPress(2, forge::Key::F1).KeyPress(5, forge::Key::F1);
    world.StepFrames(2);
    EXPECT_TRUE(ui().OverlayVisible());
    size_t withOverlay = Frame().size();
    EXPECT_GT(withOverlay, plain + 300);  // a window full of text
    ui().Overlay().Select(&player);
    EXPECT_GT(Frame().size(), withOverlay);  // and the inspector below it
    world.StepFrames(3);
    EXPECT_FALSE(ui().OverlayVisible());
    EXPECT_EQ(Frame().size(), plain);
}

}  // namespace
}  // namespace uitest
