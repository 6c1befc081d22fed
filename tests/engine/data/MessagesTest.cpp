/*
 * Sends named messages to a GameObject and checks which of its components answer. The tests put
 * components on the popup, call SendMessage and compare the returned count, the shared Heard list
 * and, in some, the world's log. A component takes part by declaring a method under the message's
 * name in Reflect; the classes here cover a bool argument, none, an int and no method at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Messages.h"

using namespace forge;

namespace {

// One list shared by the components and the tests, so the fixture empties it before each test.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Answers a prize popup: one takes the flag, one only wants to know it happened.
class PrizeShelf : public Component {
public:
    std::string label;
    void Collected(bool yes) { Heard().push_back(label + (yes ? ":yes" : ":no")); }
    template <class V>
    void Reflect(V& v) {
        v("label", label);
        v.Method("Collected", &PrizeShelf::Collected);
    }
};

class PrizeCounter : public Component {
public:
    void Collected() { Heard().push_back("counter"); }
    template <class V>
    void Reflect(V& v) {
        v.Method("Collected", &PrizeCounter::Collected);
    }
};

// Declares the name with another argument kind: a wiring mistake the sender must not paper over.
class ScoreBoard : public Component {
public:
    void Collected(int points) { Heard().push_back("board:" + std::to_string(points)); }
    template <class V>
    void Reflect(V& v) {
        v.Method("Collected", &ScoreBoard::Collected);
    }
};

class Bystander : public Component {
public:
    int value = 0;
    template <class V>
    void Reflect(V& v) {
        v("value", value);
    }
};

}  // namespace

FORGE_COMPONENT(PrizeShelf);
FORGE_COMPONENT(PrizeCounter);
FORGE_COMPONENT(ScoreBoard);
FORGE_COMPONENT(Bystander);

// The world has to be declared before the popup, because members are initialised in that order and
// the popup is made in the world.
class Messages : public ::testing::Test {
protected:
    World world;
    GameObject& popup = world.CreateGameObject("Popup");
    void SetUp() override { Heard().clear(); }
};

TEST_F(Messages, EveryDeclaringComponentHearsItInComponentOrder) {
    popup.AddComponent<PrizeShelf>().label = "a";
    popup.AddComponent<Bystander>();
    popup.AddComponent<PrizeCounter>();
    popup.AddComponent<PrizeShelf>().label = "b";

    // PrizeCounter takes no argument and is still called, without the flag, so it counts among the
    // 3 and nothing is logged.
    EXPECT_EQ(SendMessage(popup, "Collected", true), 3u);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a:yes", "counter", "b:yes"}));
    EXPECT_FALSE(world.Logs().Contains("SendMessage"));
}

TEST_F(Messages, NoReceiverIsNotAnError) {
    popup.AddComponent<Bystander>();
    GameObject& child = world.CreateGameObject("Shelf", &popup.transform());
    child.AddComponent<PrizeShelf>().label = "child";  // children are not the object itself

    EXPECT_EQ(SendMessage(popup, "Collected", false), 0u);
    EXPECT_EQ(SendMessage(popup, "NoSuchMessage"), 0u);
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST_F(Messages, AReceiverOfAnotherArgumentKindIsSkippedAndLogged) {
    popup.AddComponent<ScoreBoard>();
    popup.AddComponent<PrizeShelf>().label = "shelf";

    // The bool is not converted to an int: ScoreBoard is skipped, logged and left out of the
    // count.
    EXPECT_EQ(SendMessage(popup, "Collected", true), 1u);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"shelf:yes"}));
    EXPECT_TRUE(world.Logs().Contains("SendMessage Collected: ScoreBoard.Collected takes int, got bool"));

    // The same receiver hears a message that fits it.
    Heard().clear();
    // Now the shelf is the one skipped, since it takes a bool and is offered an int.
    EXPECT_EQ(SendMessage(popup, "Collected", 7), 1u);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"board:7"}));
}

TEST_F(Messages, AMessageWithoutArgumentReachesOnlyReceiversThatTakeNone) {
    popup.AddComponent<PrizeCounter>();
    popup.AddComponent<PrizeShelf>().label = "shelf";

    // No value is made up for the missing flag, so PrizeShelf is left out and the count is 1.
    EXPECT_EQ(SendMessage(popup, "Collected"), 1u);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"counter"}));
}
