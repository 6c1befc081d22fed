/*
 * Tests how a JSON template file becomes live objects. Content parses a file into a template,
 * which is kept for later loads, and Instantiate then makes copies of it in a World. The tests
 * follow that path from single field values, through placing the root and nesting one prefab in
 * another with overrides, to what is kept, forgotten or dropped after a failure. The last ones
 * cover prefab fields, which name a template to be spawned later. Files are written to a folder
 * made for the test, and some tests rewrite them midway to tell a kept parse from a new read.
 */
#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/data/Content.h"

using datatest::ContentDir;
using datatest::Gate;
using datatest::GateType;
using datatest::TextLabel;
using forge::Content;
using forge::GameObject;
using forge::Vector3;
using forge::World;

namespace {

// Gives null when the path finds nothing, so a test can assert on it before use.
GameObject* Child(GameObject& g, const std::string& path) {
    forge::Transform* t = g.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The tolerance absorbs the rounding that comes with turning Euler angles into rotations and back.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The first Gate sets its fields explicitly; the second uses the other accepted forms, such as an
// enum given as a number and a colour given as a list, and leaves the rest at their defaults.
TEST(TemplateLoad, SetsEveryKindOfField) {
    ContentDir dir;
    dir.Write("prefabs/gate.json", R"({
      "tag": "Gate", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
      "components": [
        { "type": "Gate", "Type": "Multiplayer", "Value": -7, "Big": 9007199254740993, "Ratio": 0.25,
          "Open": true, "Title": "x3", "Size": [1, 2], "Offset": [1, 2, 3], "Weights": [1, 2, 3, 4],
          "Turn": [0, 0.70710678, 0, 0.70710678], "Tint": "#ff000080",
          "Display": {"ref": "Label"}, "Partner": {"ref": "Label"},
          "Pivot": {"ref": "Label", "component": "Transform"},
          "Steps": [1, 2, 3], "Points": [{"ref": ""}, {"ref": "Label"}, null],
          "Tune": {"speed": 2.5, "anchor": {"ref": "."}} },
        { "type": "Gate", "enabled": false, "Type": 5, "Tint": [0, 1, 0] } ],
      "children": [ { "name": "Label", "active": false, "components": [ { "type": "TextLabel", "text": "x3" } ] } ]
    })");
    Content content(dir.root);
    World world;
    auto prefab = content.LoadTemplate("prefabs/gate.json");
    ASSERT_TRUE(prefab) << prefab.error;
    GameObject& g = prefab->Instantiate(world);

    EXPECT_EQ(g.name, "gate");  // named after the file
    EXPECT_EQ(g.tag, "Gate");
    EXPECT_EQ(g.layer(), 3);
    ExpectNear(g.transform().localPosition(), Vector3(1, 2, 3));
    ExpectNear(g.transform().localEulerAngles(), Vector3(0, 90, 0));
    // A single number for scale applies to all three axes.
    ExpectNear(g.transform().localScale(), Vector3(2, 2, 2));
    GameObject* label = Child(g, "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(label->GetComponent<TextLabel>()->text, "x3");

    auto gates = g.GetComponents<Gate>();
    ASSERT_EQ(gates.size(), 2u);
    const Gate& a = *gates[0];
    EXPECT_EQ(a.Type, GateType::Multiplayer);
    EXPECT_EQ(a.Value, -7);
    // This is 2^53 + 1, which a double cannot hold, so it only survives if the integer is never
    // passed through floating point.
    EXPECT_EQ(a.Big, 9007199254740993);
    EXPECT_FLOAT_EQ(a.Ratio, 0.25f);
    EXPECT_TRUE(a.Open);
    EXPECT_EQ(a.Title, "x3");
    EXPECT_EQ(a.Size, forge::Vector2(1, 2));
    EXPECT_EQ(a.Offset, Vector3(1, 2, 3));
    EXPECT_EQ(a.Weights, forge::Vector4(1, 2, 3, 4));
    // The file gives four numbers in x, y, z, w order: 0.7071 is both the sine and cosine of 45
    // degrees, half of a 90 degree turn about y.
    ExpectNear(forge::ToEuler(a.Turn), Vector3(0, 90, 0));
    EXPECT_FLOAT_EQ(a.Tint.r, 1.0f);
    EXPECT_FLOAT_EQ(a.Tint.g, 0.0f);
    // The last two hex digits are alpha: 80 is 128 out of 255, about 0.502.
    EXPECT_NEAR(a.Tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(a.Display.Get(), label->GetComponent<TextLabel>());
    EXPECT_EQ(a.Partner.Get(), label);
    EXPECT_EQ(a.Pivot.Get(), &label->transform());
    EXPECT_EQ(a.Steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(a.Points.size(), 3u);
    // An empty ref path means the root itself; the "." used for Tune.anchor below gives the same
    // object.
    EXPECT_EQ(a.Points[0].Get(), &g);
    EXPECT_EQ(a.Points[1].Get(), label);
    // A null entry still takes its place in the list, so later indexes would not shift.
    EXPECT_TRUE(a.Points[2].IsNull());
    EXPECT_FLOAT_EQ(a.Tune.speed, 2.5f);
    EXPECT_EQ(a.Tune.count, 2);  // left out: keeps its default
    EXPECT_EQ(a.Tune.anchor.Get(), &g.transform());

    const Gate& b = *gates[1];
    EXPECT_FALSE(b.enabled());
    // The file gives 5 here instead of the name, and both must give the same enum value.
    EXPECT_EQ(b.Type, GateType::Multiplayer);
    // With only three numbers in the list, alpha becomes 1.
    EXPECT_EQ(b.Tint, forge::Color(0, 1, 0, 1));
    EXPECT_EQ(b.Value, 0);
}

TEST(TemplateLoad, InstantiatePlacesTheRootInWorldSpaceUnderItsParent) {
    ContentDir dir;
    dir.Write("p.json", R"({"position": [5, 5, 5], "children": [{"name": "Arm", "position": [0, 0, 2]}]})");
    Content content(dir.root);
    World world;
    GameObject& holder = world.CreateGameObject("Holder");
    holder.transform().SetPosition(Vector3(10, 0, 0));
    auto prefab = content.LoadTemplate("p.json");
    ASSERT_TRUE(prefab) << prefab.error;

    GameObject& placed = prefab->Instantiate(world, Vector3(1, 0, 0), forge::FromEuler(Vector3(0, 90, 0)),
                                             &holder.transform());
    EXPECT_EQ(placed.Parent(), &holder);
    // The pose passed in is a world pose: with the holder at x = 10, the root ends up at x = 1 and
    // not at 11.
    ExpectNear(placed.transform().position(), Vector3(1, 0, 0));
    // The child keeps its local pose: 2 forward of a root turned to face +x.
    ExpectNear(Child(placed, "Arm")->transform().position(), Vector3(3, 0, 0));

    GameObject& kept = prefab->Instantiate(world, &holder.transform());
    // Without a pose the file's own position is kept as a local one: (10, 0, 0) plus (5, 5, 5)
    // gives (15, 5, 5).
    ExpectNear(kept.transform().position(), Vector3(15, 5, 5));
}

// The rack nests the arrow twice: once as "Left" with changed fields, an override for its Tip and
// an added child, and once with nothing changed. The second copy shows whether changes to the
// first leak. The files are written anew for each test, so a test may overwrite them.
class NestedPrefab : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("prefabs/arrow.json", R"({
          "name": "Arrow",
          "components": [ { "type": "Gate", "Value": 1, "Title": "arrow", "Steps": [1, 1],
                            "Tune": {"speed": 3, "count": 4}, "Display": {"ref": "Tip"} } ],
          "children": [ { "name": "Tip", "tag": "Sharp", "components": [ { "type": "TextLabel", "text": "tip" } ] } ]
        })");
        dir.Write("prefabs/rack.json", R"({
          "name": "Rack",
          "components": [ { "type": "Gate", "Partner": {"ref": "Left/Tip"}, "Display": {"ref": "Left/Tip"} } ],
          "children": [
            { "prefab": "prefabs/arrow.json", "name": "Left", "position": [1, 0, 0],
              "components": [ { "type": "Gate", "Value": 7, "Steps": [9], "Tune": {"speed": 9} } ],
              "overrides": { "Tip": { "tag": "Blunt", "components": [ { "type": "TextLabel", "text": "left tip" } ] } },
              "children": [ { "name": "Extra" } ] },
            { "prefab": "prefabs/arrow.json" } ]
        })");
    }
    ContentDir dir;
};

TEST_F(NestedPrefab, OverridesChangeOnlyWhatTheyName) {
    Content content(dir.root);
    World world;
    auto rack = content.LoadTemplate("prefabs/rack.json");
    ASSERT_TRUE(rack) << rack.error;
    GameObject& r = rack->Instantiate(world);

    ASSERT_EQ(r.ChildCount(), 2u);
    GameObject& left = r.Child(0);
    GameObject& plain = r.Child(1);
    EXPECT_EQ(left.name, "Left");
    EXPECT_EQ(plain.name, "Arrow");
    ExpectNear(left.transform().localPosition(), Vector3(1, 0, 0));

    const Gate& lg = *left.GetComponent<Gate>();
    EXPECT_EQ(lg.Value, 7);
    // The rack does not mention Title, so the arrow's value stays.
    EXPECT_EQ(lg.Title, "arrow");
    EXPECT_EQ(lg.Steps, std::vector<int>{9});  // a list given replaces the list
    EXPECT_FLOAT_EQ(lg.Tune.speed, 9.0f);
    EXPECT_EQ(lg.Tune.count, 4);  // a record given changes only the members given
    GameObject* leftTip = Child(left, "Tip");
    ASSERT_NE(leftTip, nullptr);
    EXPECT_EQ(leftTip->tag, "Blunt");
    EXPECT_EQ(leftTip->GetComponent<TextLabel>()->text, "left tip");
    EXPECT_EQ(lg.Display.Get(), leftTip->GetComponent<TextLabel>());  // the prefab's own ref, now to this copy
    ASSERT_EQ(left.ChildCount(), 2u);
    // Children added by the outer file come after the prefab's own, so Tip keeps index 0.
    EXPECT_EQ(left.Child(1).name, "Extra");

    const Gate& pg = *plain.GetComponent<Gate>();
    GameObject* plainTip = Child(plain, "Tip");
    // The second arrow has no overrides and must match the arrow file throughout, although it
    // comes from the same parsed prefab as Left.
    EXPECT_EQ(pg.Value, 1);
    EXPECT_EQ(pg.Steps, (std::vector<int>{1, 1}));
    EXPECT_EQ(plainTip->tag, "Sharp");
    EXPECT_EQ(plainTip->GetComponent<TextLabel>()->text, "tip");
    EXPECT_EQ(pg.Display.Get(), plainTip->GetComponent<TextLabel>());

    // Refs of the outer file reach into the nested prefab by its names.
    EXPECT_EQ(r.GetComponent<Gate>()->Partner.Get(), leftTip);
    EXPECT_EQ(r.GetComponent<Gate>()->Display.Get(), leftTip->GetComponent<TextLabel>());

    // The prefab itself is untouched by the overrides made on its copies.
    auto arrow = content.LoadTemplate("prefabs/arrow.json");
    GameObject& a = arrow->Instantiate(world);
    EXPECT_EQ(a.GetComponent<Gate>()->Value, 1);
    EXPECT_EQ(Child(a, "Tip")->GetComponent<TextLabel>()->text, "tip");
}

TEST_F(NestedPrefab, EachFileIsParsedOnce) {
    Content content(dir.root);
    auto first = content.LoadTemplate("prefabs/rack.json");
    ASSERT_TRUE(first) << first.error;
    // The rack and the arrow it nests; the arrow counts once though it is used twice.
    EXPECT_EQ(content.FilesParsed(), 2u);
    auto again = content.LoadTemplate("prefabs/rack.json");
    auto arrow = content.LoadTemplate("prefabs/arrow.json");
    // Both loads must hand back the very same template, not an equal one.
    EXPECT_EQ(again.value, first.value);
    EXPECT_TRUE(arrow);
    EXPECT_EQ(content.FilesParsed(), 2u);

    // Another template nesting the arrow uses the parsed one, not the file as it is now.
    dir.Write("prefabs/arrow.json", R"({"name": "Changed"})");
    dir.Write("prefabs/quiver.json", R"({"children": [{"prefab": "prefabs/arrow.json"}]})");
    auto quiver = content.LoadTemplate("prefabs/quiver.json");
    ASSERT_TRUE(quiver) << quiver.error;
    // Only quiver.json is new. Its nested arrow still has the old name, though the file on disk
    // has already changed.
    EXPECT_EQ(content.FilesParsed(), 3u);
    // Node 0 is the quiver's root and node 1 the nested arrow.
    EXPECT_EQ(quiver->Tree().nodes[1].name, "Arrow");

    // Forgotten, the file is read as it is now; what was made of it before keeps the old one.
    content.Forget("prefabs/arrow.json");
    auto changed = content.LoadTemplate("prefabs/arrow.json");
    ASSERT_TRUE(changed) << changed.error;
    EXPECT_EQ(content.FilesParsed(), 4u);
    EXPECT_EQ(changed->Tree().nodes[0].name, "Changed");
    // The quiver was not forgotten, so it is neither parsed again nor updated from the new arrow.
    EXPECT_EQ(content.LoadTemplate("prefabs/quiver.json")->Tree().nodes[1].name, "Arrow");
    EXPECT_EQ(content.FilesParsed(), 4u);
}

TEST(TemplateLoad, AFailedFileIsNotKeptAndLoadsOnceFixed) {
    ContentDir dir;
    dir.Write("prefabs/inner.json", R"({"components": [{"type": "Gate", "Value": "x"}]})");
    dir.Write("outer.json", R"({"children": [{"prefab": "prefabs/inner.json"}]})");
    Content content(dir.root);
    // Runs one load beforehand, so that objects a first load may leave alive are already in the
    // count taken next and do not look like a leak.
    datatest::MakeLoaderSpares();
    size_t live = forge::ObjectTable::Get().LiveCount();
    auto bad = content.LoadTemplate("outer.json");
    EXPECT_FALSE(bad);
    // The error names the nested file where the value is, not the outer file that was asked for.
    EXPECT_EQ(bad.error, dir.Shown("prefabs/inner.json") + ": /components/0/Value: expected an integer, got \"x\"");
    // Every prototype component made while reading the failed files is gone again.
    EXPECT_EQ(forge::ObjectTable::Get().LiveCount(), live);

    dir.Write("prefabs/inner.json", R"({"components": [{"type": "Gate", "Value": 4}]})");
    // The same Content is used without calling Forget, so this passes only if neither the inner
    // nor the outer failure was kept.
    auto good = content.LoadTemplate("outer.json");
    ASSERT_TRUE(good) << good.error;
    World world;
    EXPECT_EQ(good->Instantiate(world).Child(0).GetComponent<Gate>()->Value, 4);
}

// The two files name each other, so loading must not follow prefab fields without end. They also
// use both spellings of such a field: a plain path and a record with "prefab".
TEST(TemplateLoad, APrefabFieldMayNameItsOwnTemplate) {
    ContentDir dir;
    dir.Write("prefabs/a.json", R"({"components": [{"type": "Gate", "Spawn": "prefabs/b.json"}]})");
    dir.Write("prefabs/b.json", R"({"components": [{"type": "Gate", "Spawn": {"prefab": "prefabs/a.json"}}]})");
    Content content(dir.root);
    World world;
    auto a = content.LoadTemplate("prefabs/a.json");
    ASSERT_TRUE(a) << a.error;
    GameObject& copy = a->Instantiate(world);
    const forge::PrefabRef& spawn = copy.GetComponent<Gate>()->Spawn;
    EXPECT_EQ(spawn.Path(), "prefabs/b.json");
    GameObject* b = forge::Instantiate(spawn, Vector3(0, 0, 0), forge::IdentityRotation());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "b");
    // Goes round the cycle once more: the copy of b must hold a usable reference back to a.
    GameObject* backToA = forge::Instantiate(b->GetComponent<Gate>()->Spawn);
    ASSERT_NE(backToA, nullptr);
    EXPECT_EQ(backToA->name, "a");
}

TEST(TemplateLoad, AnUnsetPrefabFieldLogsInsteadOfCrashing) {
    // Instantiate is given no World, yet its message is looked for in this one's log, so the World
    // has to exist before the call.
    World world;
    forge::PrefabRef none;
    EXPECT_EQ(forge::Instantiate(none), nullptr);
    EXPECT_TRUE(world.Logs().Contains("Instantiate: no prefab is set"));
}

}  // namespace
