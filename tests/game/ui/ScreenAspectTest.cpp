// The screens of every mode stay usable on every phone shape, from a tall 9:21 phone to a
// 16:9 landscape window: nothing a player reads or taps covers anything else or leaves the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameManager.h"

namespace {

// One visible button or text, measured at the moment of the call. The transform points into the
// world that was laid out, so a Widget must not outlive that world.
struct Widget {
    std::string path;
    forge::PixelRect rect;
    bool button = false;
    const forge::Transform* transform = nullptr;
};

// Walks from the element up to its root and puts each parent's name in front, giving
// "Canvas/Panel/Buy" for a Buy under Panel under Canvas. Failure messages use it to tell equally
// named widgets apart.
std::string PathOf(const forge::Transform& t) {
    std::string p = t.gameObject().name;
    for (const forge::Transform* a = t.parent(); a; a = a->parent()) p = a->gameObject().name + "/" + p;
    return p;
}

// The walk starts at t itself, so a transform counts as inside itself.
bool Inside(const forge::Transform& t, const forge::Transform& ancestor) {
    for (const forge::Transform* a = &t; a; a = a->parent())
        if (a == &ancestor) return true;
    return false;
}

float OverlapArea(const forge::PixelRect& a, const forge::PixelRect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides are tested before multiplying: for rects apart in both directions w and h are
    // both negative, and their product would pass as a real overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

// The buttons and texts a player sees now, with their rects on the screen.
std::vector<Widget> VisibleWidgets(forge::World& world) {
    std::vector<Widget> out;
    for (const forge::UIElement& e : world.GetSystem<forge::UISystem>().Layout()) {
        // Elements without a rect or faded below 5 % count as unseen, so a screen that is faded
        // out cannot collide with the one that is up.
        if (!e.rect || e.alpha < 0.05f) continue;
        forge::GameObject& g = e.transform->gameObject();
        const auto* button = g.GetComponent<forge::Button>();
        const auto* text = g.GetComponent<forge::Text>();
        // An enabled button counts even without text; a text has to be enabled and non-empty.
        if (!(button && button->isActiveAndEnabled()) && !(text && text->isActiveAndEnabled() && !text->text.empty()))
            continue;
        forge::PixelRect r = e.rect->ScreenBounds();
        // An invisible tap area (a start-the-game area over most of the screen) is meant to be
        // under everything.
        if (button) {
            const auto* image = g.GetComponent<forge::Image>();
            if (image && image->color.a <= 0.0f) continue;
        }
        out.push_back({PathOf(*e.transform), r, button != nullptr, e.transform});
    }
    return out;
}

// Returns the faults as sentences instead of a bool, so that comparing with an empty list prints
// the offending paths when a test fails.
std::vector<std::string> Problems(forge::World& world) {
    std::vector<std::string> problems;
    const std::vector<Widget> widgets = VisibleWidgets(world);
    const float w = static_cast<float>(world.screen().width), h = static_cast<float>(world.screen().height);
    for (const Widget& a : widgets) {
        // Up to two pixels over an edge are accepted.
        const float slack = 2;
        if (a.rect.x < -slack || a.rect.y < -slack || a.rect.x + a.rect.width > w + slack ||
            a.rect.y + a.rect.height > h + slack)
            problems.push_back(a.path + " leaves the screen");
    }
    // j starts after i, so a pair is reported once and a widget is not compared with itself.
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget& a = widgets[i];
            const Widget& b = widgets[j];
            // A button's own label sits on it.
            if (Inside(*a.transform, *b.transform) || Inside(*b.transform, *a.transform)) continue;
            if (!a.button && !b.button) continue;  // texts may share a panel's space
            float area = OverlapArea(a.rect, b.rect);
            // The limit is 2 % of the smaller widget: a 100 x 40 button and a 50 x 20 text may
            // share 20 square pixels. Measuring by the smaller one keeps a small text under a big
            // button from going unnoticed.
            if (area > 0.02f * std::min(a.rect.width * a.rect.height, b.rect.width * b.rect.height))
                problems.push_back(a.path + " covers " + b.path);
        }
    return problems;
}

struct Shape {
    const char* name;
    int width, height;
};

// The parameter is the scene's name below scenes/.
class ScreenAspect : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenAspect, NoButtonCoversAnotherWidgetOnAnyPhoneShape) {
    const Shape shapes[] = {{"9:21 portrait", 450, 1050}, {"9:16 portrait", 450, 800}, {"3:4 tablet", 768, 1024},
                            {"16:9 landscape", 1600, 900}, {"16:9 small landscape", 800, 450}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        forge::WorldSettings settings;
        settings.screenWidth = shape.width;
        settings.screenHeight = shape.height;
        // A new world for each shape, so the won state of one pass does not carry over into the
        // next main menu.
        forge::World world(settings);
        forge::Content content(FORGE_CONTENT_DIR);
        forge::LoadedScene scene = forge::LoadScene(world, content, std::string("scenes/") + GetParam());
        // A scene that fails to load ends the test here, since the GameManager calls below need
        // its objects.
        ASSERT_TRUE(scene) << scene.error;
        world.StepFrames(3);
        EXPECT_EQ(Problems(world), std::vector<std::string>{}) << "main menu";
        game::GameManager::inst->StartGame();
        world.StepFrames(3);
        EXPECT_EQ(Problems(world), std::vector<std::string>{}) << "playing";
        game::GameManager::inst->Win();
        // A second of game time instead of three frames, so the win screen is measured some time
        // after the call.
        world.StepSeconds(1.0f);
        EXPECT_EQ(Problems(world), std::vector<std::string>{}) << "won";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenAspect, ::testing::Values("squad", "stack", "runner"));

}  // namespace
