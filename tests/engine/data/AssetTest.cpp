/*
 * Loads JSON templates from a temporary content folder to check how asset fields and content paths
 * are resolved. The asset tests register the testclip kind, write files, load them through a
 * Content and compare the instantiated Gates or the exact error text. The registry of kinds and
 * the clip load counter outlive a single test, so the tests set up both themselves. The path tests
 * check the rules on the text first, then links, which can be judged only on disk.
 */
#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/data/AssetKinds.h"
#include "engine/data/Content.h"
#include "engine/data/ContentPath.h"

using datatest::ContentDir;
using datatest::Gate;
using forge::Content;
using forge::World;

namespace {

TEST(Assets, AreLoadedOnceAndSharedByEveryField) {
    datatest::RegisterClipKind();
    ContentDir dir;
    dir.Write("sounds/hit.txt", "boom");
    dir.Write("gates.json", R"({"components": [ {"type": "Gate", "Sound": "sounds/hit.txt"},
                                               {"type": "Gate", "Sound": {"testclip": "sounds/hit.txt"}},
                                               {"type": "Gate", "Sound": null} ]})");
    Content content(dir.root);
    World world;
    // The counter is shared, so it is zeroed after the setup and just before the load it measures.
    datatest::ClipLoads() = 0;
    auto gates = content.LoadTemplate("gates.json");
    ASSERT_TRUE(gates) << gates.error;
    auto made = gates->Instantiate(world).GetComponents<Gate>();
    ASSERT_EQ(made.size(), 3u);
    ASSERT_TRUE(made[0]->Sound);
    EXPECT_EQ(made[0]->Sound->text, "boom");
    EXPECT_EQ(made[0]->Sound.Path(), "sounds/hit.txt");
    // Gates 0 and 1 name the same file in the short and the long form; equal pointers show one
    // shared clip, not two equal copies.
    EXPECT_EQ(made[0]->Sound.Get(), made[1]->Sound.Get());
    EXPECT_FALSE(made[2]->Sound);
    EXPECT_EQ(datatest::ClipLoads(), 1);
}

TEST(Assets, ProblemsNameTheFileAndTheField) {
    datatest::RegisterClipKind();
    ContentDir dir;
    dir.Write("sounds/bad.txt", "bad");
    dir.Write("broken.json", R"({"components": [{"type": "Gate", "Sound": "sounds/bad.txt"}]})");
    dir.Write("missing.json", R"({"components": [{"type": "Gate", "Sound": "sounds/none.txt"}]})");
    dir.Write("wrongkind.json", R"({"components": [{"type": "Gate", "Sound": {"clip": "sounds/bad.txt"}}]})");
    Content content(dir.root);
    EXPECT_EQ(content.LoadTemplate("broken.json").error,
              dir.Shown("broken.json") + ": /components/0/Sound: cannot load the testclip " + dir.Shown("sounds/bad.txt") +
                  ": not a clip");
    EXPECT_EQ(content.LoadTemplate("missing.json").error,
              dir.Shown("missing.json") + ": /components/0/Sound: file not found: " + dir.Shown("sounds/none.txt"));
    EXPECT_EQ(content.LoadTemplate("wrongkind.json").error,
              dir.Shown("wrongkind.json") + ": /components/0/Sound/clip: unknown field \"clip\" (a testclip field has testclip)");

    forge::AssetKinds::Get().Remove("testclip");
    // The same Content is asked again for a file it refused above. The message now blames the
    // absent loader, so the earlier failure was not kept as the answer.
    EXPECT_EQ(content.LoadTemplate("broken.json").error,
              dir.Shown("broken.json") + ": /components/0/Sound: no loader is registered for testclip assets");
    // Puts the kind back, since the registry outlives this test.
    datatest::RegisterClipKind();
}

TEST(ContentPaths, OnlyPlainPathsInsideTheFolderPass) {
    const char* bad[] = {"", "a\\b.json", "file:///etc/passwd", "http://x/y.json", "C:/x.json", "/etc/passwd",
                         "../x.json", "a/../../x.json", "a//b.json", "./a.json", "a/.", "a/", "a\nb"};
    // Problem returns an empty string for a good path and a message otherwise. Dots are refused as
    // a whole part, not inside a name, so ..a/b..json passes below.
    for (const char* p : bad) EXPECT_NE(forge::ContentPath::Problem(p), "") << p;
    for (const char* p : {"a.json", "prefabs/arrow.json", "a/b/c.d.json", "..a/b..json"})
        EXPECT_EQ(forge::ContentPath::Problem(p), "") << p;
}

TEST(ContentPaths, ALinkLeadingOutOfTheFolderIsRefused) {
    ContentDir dir;
    ContentDir outside("_outside");
    outside.Write("secret.json", R"({"name": "Secret"})");
    dir.Write("prefabs/real.json", R"({"name": "Real"})");
    std::filesystem::create_symlink(outside.root / "secret.json", dir.root / "prefabs/out.json");
    std::filesystem::create_symlink(dir.root / "prefabs", dir.root / "linked");
    dir.Write("a.json", R"({"children": [{"prefab": "prefabs/out.json"}]})");
    dir.Write("b.json", R"({"children": [{"prefab": "linked/real.json"}]})");
    Content content(dir.root);
    EXPECT_EQ(content.LoadTemplate("a.json").error,
              dir.Shown("a.json") + ": /children/0/prefab: " + dir.Shown("prefabs/out.json") +
                  " leaves the content folder through a link");
    // Loaded directly, there is no field to point at, so the file is named once as the loaded one
    // and again as the one at fault.
    EXPECT_EQ(content.LoadTemplate("prefabs/out.json").error,
              dir.Shown("prefabs/out.json") + ": " + dir.Shown("prefabs/out.json") + " leaves the content folder through a link");
    // A link that stays inside is an ordinary path.
    EXPECT_TRUE(content.LoadTemplate("b.json")) << content.LoadTemplate("b.json").error;
}

}  // namespace
