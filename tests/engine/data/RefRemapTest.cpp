#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/data/Content.h"

using datatest::ContentDir;
using datatest::Gate;
using datatest::Receiver;
using datatest::TextLabel;
using datatest::Trigger;
using forge::Content;
using forge::GameObject;
using forge::World;

namespace {

// A root whose fields point into its own tree in every way a Ref can be held: plain fields,
// a list, a nested record and an event list (target and Ref argument).
const char* kTank = R"({
  "name": "Tank",
  "components": [
    { "type": "Gate", "Display": {"ref": "Turret/Label"}, "Partner": {"ref": "Turret"},
      "Points": [{"ref": "Turret"}, {"ref": ""}], "Tune": {"anchor": {"ref": "Turret"}} },
    { "type": "Receiver" },
    { "type": "Trigger", "OnFire": [
        {"target": {"ref": ""}, "component": "Receiver", "method": "Follow", "args": [{"ref": "Turret"}]} ] } ],
  "children": [ { "name": "Turret", "children": [ { "name": "Label", "components": [ { "type": "TextLabel", "text": "t" } ] } ] } ]
})";

void ExpectRefsInside(GameObject& tank) {
    GameObject& turret = tank.Child(0);
    GameObject& label = turret.Child(0);
    const Gate& g = *tank.GetComponent<Gate>();
    EXPECT_EQ(g.Display.Get(), label.GetComponent<TextLabel>());
    EXPECT_EQ(g.Partner.Get(), &turret);
    ASSERT_GE(g.Points.size(), 2u);
    EXPECT_EQ(g.Points[0].Get(), &turret);
    EXPECT_EQ(g.Points[1].Get(), &tank);
    EXPECT_EQ(g.Tune.anchor.Get(), &turret.transform());
    // Every copy's turret has the same name; a passing Ref argument must name this one.
    auto& receiver = *tank.GetComponent<Receiver>();
    receiver.calls.clear();
    turret.name = "this turret";
    tank.GetComponent<Trigger>()->OnFire.Invoke();
    turret.name = "Turret";
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Follow this turret"});
}

TEST(RefRemap, EachCopyOfATemplatePointsAtItsOwnObjects) {
    ContentDir dir;
    dir.Write("tank.json", kTank);
    Content content(dir.root);
    World world;
    auto tank = content.LoadTemplate("tank.json");
    ASSERT_TRUE(tank) << tank.error;
    GameObject& first = tank->Instantiate(world);
    GameObject& second = tank->Instantiate(world);
    ExpectRefsInside(first);
    ExpectRefsInside(second);
    EXPECT_NE(first.GetComponent<Gate>()->Partner.Get(), second.GetComponent<Gate>()->Partner.Get());
}

TEST(RefRemap, CopyingALoadedObjectRemapsInnerRefsAndKeepsOuterOnes) {
    ContentDir dir;
    dir.Write("tank.json", kTank);
    Content content(dir.root);
    World world;
    auto tank = content.LoadTemplate("tank.json");
    ASSERT_TRUE(tank) << tank.error;
    GameObject& original = tank->Instantiate(world);
    GameObject& outside = world.CreateGameObject("Outside");
    auto& outsideReceiver = outside.AddComponent<Receiver>();
    Gate& g = *original.GetComponent<Gate>();
    g.Points.push_back(&outside);
    // The list also calls a method on an object outside the tree.
    ASSERT_TRUE(original.GetComponent<Trigger>()->OnFire.Add(outsideReceiver, "Ping"));

    GameObject& copy = world.Instantiate(original);
    ExpectRefsInside(copy);
    const Gate& cg = *copy.GetComponent<Gate>();
    ASSERT_EQ(cg.Points.size(), 3u);
    EXPECT_EQ(cg.Points[2].Get(), &outside);
    EXPECT_EQ(outsideReceiver.calls, std::vector<std::string>{"Ping"});
}

}  // namespace
