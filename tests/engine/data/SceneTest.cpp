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
    std::vector<std::string> problems = forge::CheckFiles(
        dir.root, {root + "/levels/one.json", root + "/prefabs/good.json", root + "/prefabs/bad.json",
                   root + "/prefabs/uses-bad.json", root + "/prefabs/none.json", outside.root.generic_string() + "/stray.json"});
    std::string bad = dir.Shown("prefabs/bad.json") + ": /components/0/Value: expected an integer, got \"3\"";
    EXPECT_EQ(problems, (std::vector<std::string>{bad, bad, root + "/prefabs/none.json: file not found",
                                                  outside.root.generic_string() + "/stray.json: not inside the content folder " + root}));
}

}  // namespace
