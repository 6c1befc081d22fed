// Screens written as content files, loaded the way levels are: every widget field a designer
// writes must load by the names its Reflect declares.
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/data/Content.h"
#include "engine/ui/Slider.h"

namespace uitest {

// Each test writes its JSON into a folder of its own, loads it through Content as a template and
// checks either the objects it instantiates or the error it returns. The successful loads go on to
// exercise the result, by a direct click or a scripted tap, so the handlers named in the JSON are
// proved to be bound as well as parsed. Registering ClickCounter here lets the win screen name it
// as a component type.
FORGE_COMPONENT(ClickCounter);

namespace {

namespace fs = std::filesystem;

class ScreenFromData : public UiWorld {
protected:
    // One folder per test: ctest runs the tests of this fixture in parallel processes.
    ScreenFromData()
        : root(fs::path(FORGE_TEST_BINARY_DIR) /
               (std::string("ui_content_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // A run that ended before its destructor may have left files behind, so the folder is
        // emptied first. The screens folder has to exist before Write is called, because opening
        // an ofstream creates no directories.
        fs::remove_all(root);
        fs::create_directories(root / "screens");
    }
    ~ScreenFromData() override { fs::remove_all(root); }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Content reads it. A file that can't be opened isn't reported here; it shows up as a failed
    // load.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    fs::path root;
};

// The example the Button header gives, word for word: it must load and do what it says.
TEST_F(ScreenFromData, TheButtonHeadersExampleLoadsAndWorksOnce) {
    // The handler's target is the object itself, so a click switches off the very button that was
    // clicked. The false in args becomes the argument of SetInteractable.
    Write("screens/play.json", R"({ "name": "Play", "components": [
        { "type": "Button", "onClick": [
            { "target": { "ref": "." }, "component": "Button", "method": "SetInteractable", "args": [false] } ] } ] })");
    forge::Content content(root);
    auto loaded = content.LoadTemplate("screens/play.json");
    ASSERT_TRUE(loaded) << loaded.error;
    forge::GameObject& play = loaded->Instantiate(world);
    auto* button = play.GetComponent<forge::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsInteractable());
    // No frame is stepped between this click and the check below, so the handler has to run inside
    // Click itself.
    button->Click();
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(ScreenFromData, WinScreenLoadsAndItsButtonCallsIntoTheScreen) {
    // The "." in Collect's onClick stands for the root of the template, not for Collect:
    // ClickCounter sits on WinScreen, and the click must reach it there.
    Write("screens/win.json", R"({
      "name": "WinScreen",
      "components": [ { "type": "Canvas", "referenceSize": [450, 800], "sortingOrder": 5 },
                      { "type": "ClickCounter" } ],
      "children": [
        { "name": "Title",
          "components": [
            { "type": "ScreenRect", "anchorMin": [0.05, 0.72], "anchorMax": [0.95, 0.82], "size": [0, 0] },
            { "type": "Text", "text": "LEVEL COMPLETE", "fontSize": 0.06, "alignment": "MiddleCenter",
              "color": "#ffffffff", "outline": true } ] },
        { "name": "Collect",
          "components": [
            { "type": "ScreenRect", "anchorMin": [0.5, 0.3], "anchorMax": [0.5, 0.3],
              "size": [0.7, 0.2], "sizeUnits": "WidthFraction" },
            { "type": "Image", "color": [0.22, 0.78, 0.32, 1], "cornerRadius": 0.35, "shadow": true },
            { "type": "Button", "pressedScale": 0.93,
              "onClick": [ { "target": { "ref": "." }, "component": "ClickCounter", "method": "Clicked" } ] } ] },
        { "name": "Progress",
          "components": [
            { "type": "ScreenRect", "anchorMin": [0.5, 0.55], "anchorMax": [0.5, 0.55],
              "size": [0.7, 0.025], "sizeUnits": "Fraction" },
            { "type": "Slider", "maxValue": 10, "value": 14, "fillColor": "#4cd964ff" } ] },
        { "name": "Timer",
          "components": [
            { "type": "ScreenRect", "size": [0.12, 0.12], "sizeUnits": "WidthFraction" },
            { "type": "Image", "shape": "Ring", "fillMethod": "Radial", "fillOrigin": "Top", "fillAmount": 0.4 } ] },
        { "name": "Stick",
          "components": [
            { "type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 0.25], "size": [0, 0] },
            { "type": "Joystick", "handleRange": 0.15, "handleRangeUnits": "WidthFraction" } ] }
      ] })");
    forge::Content content(root);
    auto loaded = content.LoadTemplate("screens/win.json");
    ASSERT_TRUE(loaded) << loaded.error;
    forge::GameObject& screen = loaded->Instantiate(world);

    auto* counter = screen.GetComponent<ClickCounter>();
    // Paths start at the template's root name and follow the children's names, so renaming an
    // object in the JSON makes Find miss it here.
    auto* slider = world.Find("WinScreen/Progress")->GetComponent<forge::Slider>();
    auto* timer = world.Find("WinScreen/Timer")->GetComponent<forge::Image>();
    ASSERT_TRUE(counter && slider && timer);
    EXPECT_FLOAT_EQ(slider->value(), 10);  // written as 14, over its maximum
    EXPECT_EQ(timer->shape, forge::ImageShape::Ring);
    EXPECT_FLOAT_EQ(timer->fillAmount(), 0.4f);
    auto* title = world.Find("WinScreen/Title")->GetComponent<forge::Text>();
    EXPECT_EQ(title->text, "LEVEL COMPLETE");

    // The copy's button calls the copy's counter.
    Script().Tap(2, At(0.5f, 0.3f));
    // Three frames carry the script past the tap at frame 2. The tap lands at 0.3 of the height,
    // above the Stick area, which ends at 0.25, so the joystick doesn't lie under it.
    world.StepFrames(3);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ScreenFromData, MisspelledWidgetFieldIsRefusedWithItsPlace) {
    // The key fillMethod is a real field; it is the value Circular that matches no fill method,
    // where the win screen above uses Radial.
    Write("screens/bad.json", R"({ "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "B", "components": [ { "type": "Image", "fillMethod": "Circular" } ] } ] })");
    forge::Content content(root);
    auto loaded = content.LoadTemplate("screens/bad.json");
    ASSERT_FALSE(loaded);
    // The indexes count from zero: first child, first component, then the field. The Canvas on the
    // root is valid and must not be the place named.
    EXPECT_NE(loaded.error.find("/children/0/components/0/fillMethod"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace uitest
