// A class may let switches skip its virtual OnEnable/OnDisable (ComponentType::flip). The
// shortcut must never skip more than those two hooks: not a subclass's own hooks, not a hook
// list or an event to rejoin, not the tree order of the hooks, not a component switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"
#include "engine/core/World.h"

using forge::Component;
using forge::GameObject;
using forge::TypeOf;
using forge::World;
using probe::Journal;
using probe::Probe;

namespace {

// Flips a flag of its own, as a renderer flips its place in the render system's list.
class Flipper : public Component {
public:
    using Flipped = Flipper;
    static void Flip(Component* const* items, size_t count, bool on) {
        for (size_t i = 0; i < count; ++i) {
            auto& f = static_cast<Flipper&>(*items[i]);
            f.shown = on;
            Journal().push_back(f.gameObject().name + (on ? ".flip on" : ".flip off"));
        }
    }
    void OnEnable() override { One(true); }
    void OnDisable() override { One(false); }
    void One(bool on) {
        Component* self = this;
        Flip(&self, 1, on);
    }
    bool shown = false;
};

// Does more when enabled than its base: it must not inherit the shortcut.
class LoudFlipper : public Flipper {
public:
    void OnEnable() override {
        Journal().push_back(gameObject().name + ".LoudFlipper.OnEnable");
        Flipper::OnEnable();
    }
};

// Inherits both hooks as they are: the shortcut still says all they do.
class PlainFlipper : public Flipper {};

// Has a per-frame hook: a switch must put it back on the Update list.
class TickingFlipper : public Flipper {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

class SwitchShortcut : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    std::vector<std::string> Take() {
        auto out = Journal();
        Journal().clear();
        return out;
    }
    World world;
    GameObject& root = world.CreateGameObject("root");
    GameObject& Child(const std::string& name, GameObject& parent) {
        return world.CreateGameObject(name, &parent.transform());
    }
};

TEST_F(SwitchShortcut, OnlyClassesWhoseHooksTheShortcutStandsForTakeIt) {
    EXPECT_NE(TypeOf<Flipper>().flip, nullptr);
    EXPECT_NE(TypeOf<PlainFlipper>().flip, nullptr);
    EXPECT_EQ(TypeOf<LoudFlipper>().flip, nullptr);
    EXPECT_EQ(TypeOf<TickingFlipper>().flip, nullptr);
    EXPECT_EQ(TypeOf<Probe>().flip, nullptr);
}

// Switched twice, so the second pair of switches runs over the tree's kept plan.
TEST_F(SwitchShortcut, HooksKeepTheirTreeOrderAroundShortcutsOnEverySwitch) {
    GameObject& a = Child("a", root);
    a.AddComponent<Probe>().label = "a";
    GameObject& b = Child("b", a);
    b.AddComponent<Flipper>();
    b.AddComponent<LoudFlipper>();
    GameObject& c = Child("c", root);
    c.AddComponent<Probe>().label = "c";
    c.AddComponent<PlainFlipper>();
    world.Step();
    Take();

    const std::vector<std::string> on{"a.OnEnable", "b.flip on", "b.LoudFlipper.OnEnable", "b.flip on",
                                      "c.OnEnable", "c.flip on"};
    const std::vector<std::string> off{"a.OnDisable", "b.flip off", "b.flip off", "c.OnDisable", "c.flip off"};
    for (int round = 0; round < 2; ++round) {
        root.SetActive(false);
        EXPECT_EQ(Take(), off) << "round " << round;
        EXPECT_FALSE(b.GetComponent<Flipper>()->shown);
        EXPECT_FALSE(b.GetComponent<Flipper>()->isActiveAndEnabled());
        root.SetActive(true);
        EXPECT_EQ(Take(), on) << "round " << round;
        EXPECT_TRUE(c.GetComponent<PlainFlipper>()->shown);
        EXPECT_TRUE(c.GetComponent<PlainFlipper>()->isActiveAndEnabled());
    }
}

TEST_F(SwitchShortcut, AComponentSwitchedOffStaysOffWhenItsTreeComesBack) {
    GameObject& a = Child("a", root);
    Flipper& f = a.AddComponent<Flipper>();
    Child("b", a).AddComponent<Flipper>();
    world.Step();
    f.SetEnabled(false);
    for (int round = 0; round < 2; ++round) {
        root.SetActive(false);
        root.SetActive(true);
        EXPECT_FALSE(f.shown) << "round " << round;
        EXPECT_FALSE(f.isActiveAndEnabled()) << "round " << round;
    }
    f.SetEnabled(true);
    EXPECT_TRUE(f.shown);
}

TEST_F(SwitchShortcut, AComponentWithAnUpdateIsBackOnTheListAfterItsTreeReturns) {
    GameObject& a = Child("a", root);
    TickingFlipper& t = a.AddComponent<TickingFlipper>();
    Child("b", a).AddComponent<Flipper>();
    world.Step();
    const int before = t.ticks;
    for (int round = 0; round < 2; ++round) {
        root.SetActive(false);
        world.Step();
        root.SetActive(true);
    }
    world.Step();
    // One frame before the switches and one after; none while it was out of play.
    EXPECT_EQ(t.ticks, before + 1);
    EXPECT_TRUE(t.shown);
}

}  // namespace
