/*
 * Checks the list of calls an event field holds, first as loaded from a template, then as filled
 * from code. A template names a target, a component and a method; after Instantiate, Invoke runs
 * the calls in list order and Receiver records them as text for the tests to compare. Add takes a
 * component, a method name and an argument directly and checks them at once, reporting a mismatch
 * through its result and an error string.
 */
#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/data/Content.h"

using datatest::ContentDir;
using datatest::Receiver;
using datatest::TextLabel;
using datatest::Trigger;
using forge::Content;
using forge::GameObject;
using forge::World;

namespace {

TEST(EventList, CallsDeclaredMethodsInOrderWithEachArgumentType) {
    ContentDir dir;
    // The component may stand beside the method or inside the target; the first Scale call uses
    // the second form. Scale takes 2.5 and the integer 2 alike, and a ref argument is given as a
    // ref object or null.
    dir.Write("panel.json", R"({
      "components": [ { "type": "Trigger", "OnFire": [
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Ping"},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "MultipleBy", "args": [3]},
        {"target": {"ref": "Player", "component": "Receiver"}, "method": "Scale", "args": [2.5]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Scale", "args": [2]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Toggle", "args": [true]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Say", "args": ["hello"]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Follow", "args": [{"ref": "Sign"}]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Read", "args": [{"ref": "Sign"}]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "Follow", "args": [null]},
        {"target": {"ref": "Player"}, "component": "Receiver", "method": "MultipleBy", "args": [-2]} ] } ],
      "children": [ { "name": "Player", "components": [ { "type": "Receiver" } ] },
                    { "name": "Sign", "components": [ { "type": "TextLabel", "text": "exit" } ] } ]
    })");
    Content content(dir.root);
    World world;
    auto panel = content.LoadTemplate("panel.json");
    ASSERT_TRUE(panel) << panel.error;
    GameObject& p = panel->Instantiate(world);
    // Child(0) is Player, the first of the children in the file.
    auto& receiver = *p.Child(0).GetComponent<Receiver>();
    p.GetComponent<Trigger>()->OnFire.Invoke();
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Ping", "MultipleBy 3", "Scale 2.500000", "Scale 2.000000",
                                                        "Toggle true", "Say hello", "Follow Sign", "Read exit",
                                                        "Follow null", "MultipleBy -2"}));
    // 3 * -2 = -6, from the arguments of the two MultipleBy calls.
    EXPECT_EQ(receiver.total, -6);
}

TEST(EventList, SkipsCallsWhoseTargetIsGone) {
    ContentDir dir;
    dir.Write("pair.json", R"({
      "components": [ { "type": "Trigger", "OnFire": [
        {"target": {"ref": "A"}, "component": "Receiver", "method": "Ping"},
        {"target": {"ref": "B"}, "component": "Receiver", "method": "Ping"},
        {"target": {"ref": "A"}, "component": "Receiver", "method": "Follow", "args": [{"ref": "B"}]} ] } ],
      "children": [ { "name": "A", "components": [ { "type": "Receiver" } ] },
                    { "name": "B", "components": [ { "type": "Receiver" } ] } ]
    })");
    Content content(dir.root);
    World world;
    auto pair = content.LoadTemplate("pair.json");
    ASSERT_TRUE(pair) << pair.error;
    GameObject& p = pair->Instantiate(world);
    auto& a = *p.Child(0).GetComponent<Receiver>();
    world.Destroy(p.Child(1));
    // A frame runs before Invoke so that the calls meet an object that is already gone. The
    // reference to A's Receiver stays usable, as B alone was destroyed.
    world.Step();
    p.GetComponent<Trigger>()->OnFire.Invoke();
    // B's call is skipped; the Ref argument naming B arrives as null.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"Ping", "Follow null"}));
}

TEST(EventList, AddFromCodeTakesOnlyDeclaredMethodsWithFittingArguments) {
    World world;
    GameObject& g = world.CreateGameObject("g");
    auto& receiver = g.AddComponent<Receiver>();
    auto& label = g.AddComponent<TextLabel>();
    forge::EventList list;
    std::string error;
    // A refused Add returns false, writes the reason into the error string and adds nothing, which
    // the Empty check after the four attempts confirms.
    EXPECT_FALSE(list.Add(receiver, "NotDeclared", {}, &error));
    EXPECT_EQ(error, "Receiver declares no method \"NotDeclared\"");
    EXPECT_FALSE(list.Add(receiver, "MultipleBy", std::string("3"), &error));
    EXPECT_EQ(error, "MultipleBy takes int, got string");
    EXPECT_FALSE(list.Add(receiver, "Ping", 1, &error));
    EXPECT_EQ(error, "Ping takes nothing, got int");
    // An index and a generation identify a slot. This one is the GameObject's, while Read wants
    // the slot of a TextLabel, so a label on the same object does not help.
    forge::MethodArgRef wrongKind{g.SlotIndex(), g.SlotGeneration()};
    EXPECT_FALSE(list.Add(receiver, "Read", wrongKind, &error));
    EXPECT_EQ(error, "Read takes a Ref to datatest::TextLabel");
    EXPECT_TRUE(list.Empty());

    label.text = "sign";
    ASSERT_TRUE(list.Add(receiver, "MultipleBy", 4));
    ASSERT_TRUE(list.Add(receiver, "Read", forge::MethodArgRef{label.SlotIndex(), label.SlotGeneration()}));
    list.Invoke();
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"MultipleBy 4", "Read sign"}));
}

}  // namespace
