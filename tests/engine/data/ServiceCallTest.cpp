/*
 * Tests event calls that name a service, a class reached by its name, instead of a target object.
 * A button template holds a Trigger whose OnFire list calls methods of Scoreboard, which lives in
 * another template file or is absent altogether. Scoreboard puts itself in its slot when it wakes,
 * and firing the event has to go through that slot at the moment of the call. Loading checks the
 * service, method and arguments, so a bad call fails there with a path, while a scene without a
 * Scoreboard only shows when the event fires.
 */
#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Slot.h"
#include "engine/data/Content.h"
#include "engine/data/Service.h"

using datatest::ContentDir;
using datatest::Trigger;
using forge::Content;
using forge::GameObject;
using forge::World;

namespace datatest {

// A scene singleton reached from data by its class name.
class Scoreboard : public forge::Component {
public:
    static forge::Slot<Scoreboard> inst;
    // Two tests each bank 10 and expect exactly 10, so the value has to start from zero with each
    // new World; a plain static would carry the first 10 into the next test.
    static forge::ClassValue<int> Banked;  // class-wide, like the game's money
    int points = 0;
    std::vector<std::string> calls;

    // The last instance to wake takes the slot, which is how a second board replaces a destroyed
    // one.
    void Awake() override { inst = this; }
    void Add(int value) {
        points += value;
        calls.push_back("Add " + std::to_string(value));
    }
    void Reset() {
        points = 0;
        calls.push_back("Reset");
    }
    // Being static, it needs no instance and so still runs when the slot is empty.
    static void Bank(int value) { Banked += value; }

    template <class V>
    void Reflect(V& v) {
        v("points", points);
        // The order of these registrations shows up in the load error for an unknown method, which
        // lists "Add, Reset, Bank".
        v.Method("Add", &Scoreboard::Add);
        v.Method("Reset", &Scoreboard::Reset);
        v.Method("Bank", &Scoreboard::Bank);
    }
};
forge::Slot<Scoreboard> Scoreboard::inst;
forge::ClassValue<int> Scoreboard::Banked;
FORGE_COMPONENT(Scoreboard);
FORGE_SERVICE(Scoreboard, inst);

}  // namespace datatest

namespace {

using datatest::Scoreboard;

// Three of the four calls need an instance; Bank does not. Reset sits between the two Adds so that
// the final points reveal the order of the calls.
constexpr const char* kButton = R"({
  "components": [ { "type": "Trigger", "OnFire": [
    {"service": "Scoreboard", "method": "Add", "args": [3]},
    {"service": "Scoreboard", "method": "Reset"},
    {"service": "Scoreboard", "method": "Add", "args": [4]},
    {"service": "Scoreboard", "method": "Bank", "args": [10]} ] } ]
})";

TEST(ServiceCall, ReachesTheSceneInstanceFromAnotherFile) {
    ContentDir dir;
    dir.Write("board.json", R"({ "components": [ { "type": "Scoreboard" } ] })");
    dir.Write("button.json", kButton);
    Content content(dir.root);
    World world;
    auto board = content.LoadTemplate("board.json");
    auto button = content.LoadTemplate("button.json");
    ASSERT_TRUE(board) << board.error;
    ASSERT_TRUE(button) << button.error;
    GameObject& b = board->Instantiate(world);
    GameObject& t = button->Instantiate(world);
    t.GetComponent<Trigger>()->OnFire.Invoke();
    Scoreboard& s = *b.GetComponent<Scoreboard>();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Add 3", "Reset", "Add 4"}));
    // 3 is added, Reset returns to 0, then 4 is added. Without the Reset, or with it out of place,
    // the sum would differ.
    EXPECT_EQ(s.points, 4);
    EXPECT_EQ(Scoreboard::Banked, 10);
}

TEST(ServiceCall, WithoutAnInstanceSkipsInstanceMethodsButRunsClassWideOnes) {
    ContentDir dir;
    dir.Write("button.json", kButton);
    Content content(dir.root);
    World world;
    auto button = content.LoadTemplate("button.json");
    ASSERT_TRUE(button) << button.error;
    GameObject& t = button->Instantiate(world);
    t.GetComponent<Trigger>()->OnFire.Invoke();
    EXPECT_EQ(Scoreboard::Banked, 10);
    int skipped = 0;
    for (const auto& line : world.Logs().Lines())
        if (line.find("Scoreboard is not in this scene") != std::string::npos) ++skipped;
    // Add, Reset and the second Add each log one line. Bank logs none because it ran.
    EXPECT_EQ(skipped, 3);
}

// The button is made before any board exists and is never rebuilt, so its call cannot be tied to
// one instance when it is loaded or instantiated.
TEST(ServiceCall, FollowsTheInstanceThatIsLiveWhenInvoked) {
    ContentDir dir;
    dir.Write("board.json", R"({ "components": [ { "type": "Scoreboard" } ] })");
    dir.Write("button.json", R"({ "components": [ { "type": "Trigger", "OnFire": [
        {"service": "Scoreboard", "method": "Add", "args": [1]} ] } ] })");
    Content content(dir.root);
    World world;
    auto board = content.LoadTemplate("board.json");
    auto button = content.LoadTemplate("button.json");
    ASSERT_TRUE(board && button);
    GameObject& t = button->Instantiate(world);
    GameObject& first = board->Instantiate(world);
    t.GetComponent<Trigger>()->OnFire.Invoke();
    EXPECT_EQ(first.GetComponent<Scoreboard>()->points, 1);
    world.Destroy(first);
    world.Step();
    GameObject& second = board->Instantiate(world);
    t.GetComponent<Trigger>()->OnFire.Invoke();
    // One call reached each board. Had the call stayed with the first board, this one would still
    // have 0 points.
    EXPECT_EQ(second.GetComponent<Scoreboard>()->points, 1);
}

TEST(ServiceCall, BadCallsAreLoadErrorsWithTheirPath) {
    struct Case {
        const char* call;
        const char* error;
    };
    // Each error path ends at the part that is wrong. A missing argument has no element to point
    // at, so it is reported on the method, while an argument of the wrong type is reported at
    // args/0. A target beside a service counts as an unknown field.
    const Case cases[] = {
        {R"({"service": "Scorebord", "method": "Add", "args": [1]})",
         "/components/0/OnFire/0/service: unknown service \"Scorebord\""},
        {R"({"service": "Scoreboard", "method": "Ad", "args": [1]})",
         "/components/0/OnFire/0/method: Scoreboard has no method \"Ad\" that data can call (its methods: Add, Reset, Bank)"},
        {R"({"service": "Scoreboard", "method": "Add"})", "/components/0/OnFire/0/method: Scoreboard.Add takes one argument"},
        {R"({"service": "Scoreboard", "method": "Add", "args": ["3"]})", "/components/0/OnFire/0/args/0: expected an integer"},
        {R"({"service": "Scoreboard", "target": {"ref": ""}, "method": "Add", "args": [1]})",
         "/components/0/OnFire/0/target: unknown field"},
        {R"({"service": 3, "method": "Add"})", "/components/0/OnFire/0/service: expected a string"},
    };
    for (const Case& c : cases) {
        // A fresh folder and Content for each case, so no case can be answered from the
        // button.json of the one before.
        ContentDir dir;
        dir.Write("button.json", std::string(R"({ "components": [ { "type": "Trigger", "OnFire": [ )") + c.call + "] } ] }");
        Content content(dir.root);
        auto button = content.LoadTemplate("button.json");
        ASSERT_FALSE(button) << c.call;
        // Only a part of the message is compared, since the file name comes with it and more text
        // may follow.
        EXPECT_NE(button.error.find(c.error), std::string::npos) << button.error;
        EXPECT_NE(button.error.find("button.json"), std::string::npos) << button.error;
    }
}

}  // namespace
