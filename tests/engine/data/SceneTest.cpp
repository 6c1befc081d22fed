#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/core/Event.h"
#include "engine/data/Content.h"
#include "engine/data/ContentCheck.h"
#include "engine/data/SceneLoader.h"

using datatest::ContentDir;
using datatest::Journal;
using datatest::Probe;
using forge::Content;
using forge::World;

namespace scenetest {

// The game's level loader subscribes when it is enabled; the progress keeper, further down the
// scene, announces the saved level when it wakes. That works only if the scene wakes in order.
class ProgressKeeper : public forge::Component {
public:
    static forge::Event onLevelLoaded;
    void Awake() override { onLevelLoaded.Raise(); }
};
forge::Event ProgressKeeper::onLevelLoaded{"onLevelLoaded"};

class LevelLoader : public forge::Component {
public:
    int heard = 0;
    static void Listen(forge::Listeners<LevelLoader>& on) { on(ProgressKeeper::onLevelLoaded, &LevelLoader::Loaded); }
    void Loaded() { ++heard; }
};

FORGE_COMPONENT(ProgressKeeper);
FORGE_COMPONENT(LevelLoader);

}  // namespace scenetest

namespace {

const char* kLevel = R"({"objects": [
  { "name": "Loader", "components": [ {"type": "LevelLoader"}, {"type": "Probe", "label": "Loader", "watched": {"ref": "Gate"}} ],
    "children": [ { "name": "Child", "components": [ {"type": "Probe", "label": "Loader/Child"} ] } ] },
  { "name": "Keeper", "components": [ {"type": "ProgressKeeper"}, {"type": "Probe", "label": "Keeper"} ] },
  { "name": "Gate", "components": [ {"type": "Probe", "label": "Gate"}, {"type": "Gate", "Value": 7} ] }
]})";

TEST(Scene, RootsWakeInFileOrderWithEveryRefAlreadySet) {
    ContentDir dir;
    dir.Write("levels/one.json", kLevel);
    Content content(dir.root);
    World world;
    Journal().clear();
    forge::LoadedScene scene = forge::LoadScene(world, content, "levels/one");
    ASSERT_TRUE(scene) << scene.error;
    ASSERT_EQ(scene.roots.size(), 3u);
    EXPECT_EQ(scene.roots[0]->name, "Loader");
    EXPECT_EQ(scene.roots[2]->name, "Gate");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Loader.Awake", "Loader.OnEnable", "Loader/Child.Awake",
                                                   "Loader/Child.OnEnable", "Keeper.Awake", "Keeper.OnEnable",
                                                   "Gate.Awake", "Gate.OnEnable"}));
    EXPECT_EQ(scene.roots[0]->GetComponent<scenetest::LevelLoader>()->heard, 1);
    // A Ref to an object further down the file is set, with its fields, before the first Awake.
    EXPECT_EQ(scene.roots[0]->GetComponent<Probe>()->watchedValueAtAwake, 7);
}

TEST(Scene, AProblemAnywhereMakesNothing) {
    ContentDir dir;
    std::string text = kLevel;
    text.replace(text.find("\"Value\": 7"), 10, "\"Value\": true");
    dir.Write("levels/one.json", text);
    Content content(dir.root);
    World world;
    Journal().clear();
    forge::LoadedScene scene = forge::LoadScene(world, content, "levels/one.json");
    EXPECT_FALSE(scene);
    EXPECT_EQ(scene.error, dir.Shown("levels/one.json") + ": /objects/2/components/1/Value: expected an integer, got true");
    EXPECT_TRUE(scene.roots.empty());
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(Journal().empty());

    forge::LoadedScene missing = forge::LoadScene(world, content, "levels/two");
    EXPECT_EQ(missing.error, dir.Shown("levels/two.json") + ": file not found: " + dir.Shown("levels/two.json"));
}

TEST(Scene, LoadsAgainFromTheParsedFile) {
    ContentDir dir;
    dir.Write("levels/one.json", kLevel);
    Content content(dir.root);
    {
        World world;
        ASSERT_TRUE(forge::LoadScene(world, content, "levels/one"));
    }
    World world;
    forge::LoadedScene again = forge::LoadScene(world, content, "levels/one");
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(world.ObjectCount(), 4u);
    EXPECT_EQ(content.FilesParsed(), 1u);
}

TEST(CheckFiles, GivesOneMessagePerBadFile) {
    ContentDir dir;
    dir.Write("levels/one.json", kLevel);
    dir.Write("prefabs/good.json", R"({"components": [{"type": "Gate"}]})");
    dir.Write("prefabs/bad.json", R"({"components": [{"type": "Gate", "Value": "3"}]})");
    dir.Write("prefabs/uses-bad.json", R"({"children": [{"prefab": "prefabs/bad.json"}]})");
    ContentDir outside("_outside");  // another folder: not content
    outside.Write("stray.json", "{}");
    std::string root = dir.root.generic_string();
    std::vector<std::string> problems =
        forge::CheckFiles(dir.root, {root + "/levels/one.json", root + "/prefabs/good.json", root + "/prefabs/bad.json",
                                     root + "/prefabs/uses-bad.json", root + "/prefabs/none.json",
                                     outside.root.generic_string() + "/stray.json"})
            .problems;
    std::string bad = dir.Shown("prefabs/bad.json") + ": /components/0/Value: expected an integer, got \"3\"";
    EXPECT_EQ(problems, (std::vector<std::string>{bad, bad, root + "/prefabs/none.json: file not found",
                                                  outside.root.generic_string() + "/stray.json: not inside the content folder " + root}));
}

}  // namespace

namespace {

TEST(CheckFiles, ListsEveryProblemOfAFileOnce) {
    ContentDir dir;
    // Two bad fields of one component, a bad header value, an unknown component, a ref to a
    // missing object, a call of an undeclared method and an unknown key: each is its own problem.
    // The ref to "Label"'s TextLabel would fail only because that component failed; it is not
    // reported, nor is the call whose target could not be found.
    dir.Write("levels/many.json", R"({"name": "Many", "layer": 99,
      "components": [
        {"type": "Gate", "Value": "3", "Ratio": "fast", "Display": {"ref": "Label"}},
        {"type": "NoSuchThing"},
        {"type": "Gate", "Partner": {"ref": "Nobody"}},
        {"type": "Trigger", "OnFire": [{"target": {"ref": "Catcher"}, "component": "Receiver", "method": "Jump"},
                                       {"target": {"ref": "Ghost"}, "component": "Receiver", "method": "Ping"}]}
      ],
      "children": [
        {"name": "Label", "components": [{"type": "TextLabel", "text": 5}]},
        {"name": "Catcher", "components": [{"type": "Receiver"}]},
        {"name": "Odd", "colour": "red"}
      ]})");
    dir.Write("levels/fine.json", R"({"name": "Fine", "components": [{"type": "Gate", "Value": 3}]})");
    const std::string shown = dir.Shown("levels/many.json");
    forge::CheckReport report = forge::CheckFiles(dir.root, {dir.root.generic_string() + "/levels"});
    EXPECT_EQ(report.filesChecked, 2u);
    const std::vector<std::string> expected = {
        shown + ": /layer: expected an integer from 0 to 31, got 99",
        shown + ": /components/0/Value: expected an integer, got \"3\"",
        shown + ": /components/0/Ratio: expected a number, got \"fast\"",
        shown + ": /components/1/type: unknown component type \"NoSuchThing\"",
        shown + ": /children/0/components/0/text: expected a string, got 5",
        shown + ": /children/2/colour: unknown field \"colour\"",
        shown + ": /components/2/Partner/ref: no object \"Nobody\" in this template",
        shown + ": /components/3/OnFire/1/target/ref: no object \"Ghost\" in this template",
        shown + ": /components/3/OnFire/0/method: Receiver has no method \"Jump\" that data can call",
    };
    ASSERT_EQ(report.problems.size(), expected.size()) << ::testing::PrintToString(report.problems);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(report.problems[i].substr(0, expected[i].size()), expected[i]) << report.problems[i];

    // A level that loads in the game loads the same as before: the first problem stops a load.
    Content content(dir.root);
    auto loaded = content.LoadTemplate("levels/many.json");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error.substr(0, expected[0].size()), expected[0]);
}

TEST(CheckFiles, AFolderStandsForEveryJsonFileUnderIt) {
    datatest::RegisterClipKind();
    ContentDir dir;
    dir.Write("levels/a.json", R"({"components": [{"type": "Gate", "Value": "x"}]})");
    dir.Write("levels/deep/b.json", R"({"components": [{"type": "Gate", "Value": 1}]})");
    dir.Write("levels/notes.txt", "not content");
    // An asset file beside the templates (this test's clip kind takes any text) is checked by
    // its own loader, not refused as a template with unknown fields.
    dir.Write("levels/look.json", R"({"name": "Look", "colour": "#ff0000ff"})");
    dir.Write("empty/.keep", "");
    forge::CheckReport report =
        forge::CheckFiles(dir.root, {dir.root.generic_string() + "/levels", dir.root.generic_string() + "/empty"});
    EXPECT_EQ(report.filesChecked, 3u);
    ASSERT_EQ(report.problems.size(), 2u) << ::testing::PrintToString(report.problems);
    EXPECT_NE(report.problems[0].find("levels/a.json: /components/0/Value"), std::string::npos) << report.problems[0];
    EXPECT_EQ(report.problems[1], dir.root.generic_string() + "/empty: no .json files in this folder");
}

}  // namespace
