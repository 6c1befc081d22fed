#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"

using forge::World;

namespace {

std::vector<std::string> calls;

struct Manager : forge::Component {
    static forge::Event onThing;
    static forge::Slot<Manager> inst;
    void Awake() override { inst = this; }
};
forge::Event Manager::onThing("onThing");
forge::Slot<Manager> Manager::inst;

struct Listener : forge::Component {
    std::string label;
    std::function<void(Listener&)> whenCalled;
    void OnEnable() override { Manager::onThing.Subscribe(this, &Listener::Heard); }
    void OnDisable() override { Manager::onThing.Unsubscribe(this, &Listener::Heard); }
    void Heard() {
        calls.push_back(label);
        if (whenCalled) whenCalled(*this);
    }
    void Other() { calls.push_back(label + ".other"); }
};

Listener& MakeListener(World& w, const std::string& label) {
    auto& l = w.CreateGameObject(label).AddComponent<Listener>();
    l.label = label;
    return l;
}

TEST(Events, RaiseReachesSubscribersInOrderAndChangesApplyToTheNextRaise) {
    calls.clear();
    World w;
    Listener& a = MakeListener(w, "a");
    Listener& b = MakeListener(w, "b");
    Listener* c = nullptr;
    a.whenCalled = [&](Listener&) {
        if (!c) c = &MakeListener(w, "c");  // subscribes during the raise
        b.gameObject().SetActive(false);   // unsubscribes during the raise
    };
    Manager::onThing.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    Manager::onThing.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST(Events, KeyedByObjectAndMember) {
    calls.clear();
    World w;
    Listener& a = MakeListener(w, "a");
    Manager::onThing.Subscribe(&a, &Listener::Other);
    Manager::onThing.Unsubscribe(&a, &Listener::Heard);
    Manager::onThing.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.other"}));
    Manager::onThing.Unsubscribe(&a, &Listener::Heard);  // not subscribed: nothing happens
    Manager::onThing.Unsubscribe(&a, &Listener::Other);
    EXPECT_TRUE(Manager::onThing.Empty());
}

TEST(Events, DestroyedSubscribersAreSkippedAndAudited) {
    calls.clear();
    World w;
    struct Careless : forge::Component {
        void OnEnable() override { Manager::onThing.Subscribe(this, &Careless::Heard); }
        void Heard() { calls.push_back("careless"); }
    };
    auto& c = w.CreateGameObject("c").AddComponent<Careless>();
    w.Destroy(c.gameObject());
    w.Step();
    Manager::onThing.Raise();
    EXPECT_TRUE(calls.empty());
    auto leftovers = w.AuditLeftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_NE(leftovers[0].find("onThing"), std::string::npos);
}

TEST(Events, WorldTeardownClearsEventsAndSlots) {
    {
        World w;
        auto& m = w.CreateGameObject("m").AddComponent<Manager>();
        MakeListener(w, "a");
        EXPECT_EQ(Manager::inst.Get(), &m);
        EXPECT_EQ(Manager::onThing.SubscriberCount(), 1u);
    }
    EXPECT_TRUE(Manager::onThing.Empty());
    EXPECT_FALSE(Manager::inst);
    World fresh;
    EXPECT_FALSE(Manager::inst);
}

TEST(Events, SlotReadsNullOnceItsComponentIsDestroyed) {
    World w;
    auto& m = w.CreateGameObject("m").AddComponent<Manager>();
    EXPECT_TRUE(Manager::inst);
    w.Destroy(m.gameObject());
    EXPECT_TRUE(Manager::inst) << "destroy is deferred";
    w.Step();
    EXPECT_FALSE(Manager::inst);
}

}  // namespace

namespace {

struct Bank {
    static forge::ClassValue<int> money;
};
forge::ClassValue<int> Bank::money(7);

TEST(ClassValues, ReadAndWriteLikeTheValueAndResetWithTheirWorld) {
    {
        World w;
        EXPECT_EQ(Bank::money, 7);
        Bank::money += 5;
        Bank::money = Bank::money * 2;
        EXPECT_EQ(Bank::money.Get(), 24);
        EXPECT_EQ(std::to_string(Bank::money), "24");
    }
    EXPECT_EQ(Bank::money, 7) << "a new game starts from the initial value";
}

}  // namespace
