#pragma once
// A World with one screen canvas, and helpers that build widgets on it the way level data does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/EventList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace uitest {

// The target of a button's onClick list: counts its calls.
class ClickCounter : public forge::Component {
public:
    int clicks = 0;
    std::string lastFrom;
    void Clicked() { ++clicks; }
    template <class V>
    void Reflect(V& v) {
        v("clicks", clicks);
        v.Method("Clicked", &ClickCounter::Clicked);
    }
};

class UiWorld : public ::testing::Test {
protected:
    explicit UiWorld(int width = 450, int height = 800) : world(Settings(width, height)) {
        // The game's faces, as the program hands them over, before anything draws.
        forge::Content content(FORGE_CONTENT_DIR);
        forge::FontLibrary::Get().LoadFaces(content);
        canvasObject = &world.CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<forge::Canvas>();
    }

    static forge::WorldSettings Settings(int width, int height) {
        forge::WorldSettings s;
        s.screenWidth = width;
        s.screenHeight = height;
        return s;
    }

    // A rect placed by fractions of the screen: centre (cx, cy), size (w, h).
    forge::GameObject& Widget(const std::string& name, float cx, float cy, float w, float h,
                              forge::Transform* parent = nullptr) {
        forge::GameObject& g = world.CreateGameObject(name, parent ? parent : &canvasObject->transform());
        g.AddComponent<forge::ScreenRect>()
            .Anchor({cx, cy})
            .Size({w, h}, forge::ScreenUnit::Fraction);
        return g;
    }

    // A button whose onClick calls counter.Clicked().
    forge::Button& MakeButton(const std::string& name, float cx, float cy, float w, float h, ClickCounter& counter,
                              forge::Transform* parent = nullptr) {
        forge::GameObject& g = Widget(name, cx, cy, w, h, parent);
        g.AddComponent<forge::Image>().cornerRadius = 0.3f;
        auto& b = g.AddComponent<forge::Button>();
        std::string error;
        EXPECT_TRUE(b.onClick.Add(counter, "Clicked", {}, &error)) << error;
        return b;
    }

    ClickCounter& Counter(const std::string& name = "Counter") {
        return world.CreateGameObject(name).AddComponent<ClickCounter>();
    }

    forge::ScriptedInput& Script() {
        auto input = std::make_unique<forge::ScriptedInput>();
        script = input.get();
        world.SetInputSource(std::move(input));
        return *script;
    }

    // Screen pixels of a point given in fractions of the screen.
    forge::Vector2 At(float fx, float fy) const {
        return {fx * static_cast<float>(world.screen().width), fy * static_cast<float>(world.screen().height)};
    }

    forge::UISystem& ui() { return world.GetSystem<forge::UISystem>(); }

    forge::World world;
    forge::GameObject* canvasObject = nullptr;
    forge::Canvas* canvas = nullptr;
    forge::ScriptedInput* script = nullptr;
};

}  // namespace uitest
