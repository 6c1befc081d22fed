/*
 * Exercises events, slots and class values held as static members, which have to be reset when a
 * forge::World ends. Listener and Watcher subscribe through a static Listen hook that follows
 * their enabled state, while Careless subscribes by hand, so both ways of listening are covered.
 * Handlers append to the shared calls vector, and the tests compare it with an exact order. Events
 * and vector outlive each test: World teardown empties the events, but calls has to be cleared by
 * the test that compares it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Listeners.h"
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
    static void Listen(forge::Listeners<Listener>& on) { on(Manager::onThing, &Listener::Heard); }
    void Heard() {
        // Logged before the callback runs, so whatever the callback triggers lands after this
        // listener's own entry.
        calls.push_back(label);
        if (whenCalled) whenCalled(*this);
    }
    void Other() { calls.push_back(label + ".other"); }
};

// AddComponent has already enabled and subscribed the component when the label is set, so a raise
// inside that call would log an empty label.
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
        // The null check matters on the second raise: a runs again there, and without it another c
        // would be made.
        if (!c) c = &MakeListener(w, "c");  // subscribes during the raise
        b.gameObject().SetActive(false);   // unsubscribes during the raise
    };
    Manager::onThing.Raise();
    // The running raise keeps its list: b is called although a has just deactivated it, and the
    // new c has to wait.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    Manager::onThing.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST(Events, KeyedByObjectAndMember) {
    calls.clear();
    World w;
    Listener& a = MakeListener(w, "a");
    // The object now holds two subscriptions to one event, Heard from Listen and Other from here;
    // removing Heard must leave Other alone.
    Manager::onThing.Subscribe(&a, &Listener::Other);
    Manager::onThing.Unsubscribe(&a, &Listener::Heard);
    Manager::onThing.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.other"}));
    Manager::onThing.Unsubscribe(&a, &Listener::Heard);  // not subscribed: nothing happens
    Manager::onThing.Unsubscribe(&a, &Listener::Other);
    EXPECT_TRUE(Manager::onThing.Empty());
}

// A component that listens to two events and notes what it hears and when its hooks run.
struct Watcher : forge::Component {
    static forge::Event onA;
    static forge::Event onB;
    static void Listen(forge::Listeners<Watcher>& on) {
        on(onA, &Watcher::HeardA);
        on(onB, &Watcher::HeardB);
    }
    std::string label;
    // The name is copied here because OnEnable follows inside the same AddComponent call, before a
    // caller could set label.
    void Awake() override { label = gameObject().name; }
    void OnEnable() override {
        calls.push_back(label + ".enable");
        onA.Raise();  // already subscribed inside OnEnable
    }
    void OnDisable() override {
        calls.push_back(label + ".disable");
        onB.Raise();  // still subscribed inside OnDisable
    }
    void HeardA() { calls.push_back(label + ".a"); }
    void HeardB() { calls.push_back(label + ".b"); }
};
forge::Event Watcher::onA("onA");
forge::Event Watcher::onB("onB");

TEST(ScopedListening, SubscribedExactlyWhileEnabledOnAnActiveObject) {
    calls.clear();
    World w;
    auto& parent = w.CreateGameObject("parent");
    auto& child = w.CreateGameObject("x");
    child.transform().SetParent(&parent.transform(), false);
    auto& x = child.AddComponent<Watcher>();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.enable", "x.a"}));
    calls.clear();

    x.SetEnabled(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.disable", "x.b"}));
    EXPECT_TRUE(Watcher::onA.Empty());
    EXPECT_TRUE(Watcher::onB.Empty());
    calls.clear();
    Watcher::onA.Raise();
    EXPECT_TRUE(calls.empty());

    x.SetEnabled(true);
    parent.SetActive(false);  // deactivating an ancestor unsubscribes too
    calls.clear();
    Watcher::onA.Raise();
    Watcher::onB.Raise();
    EXPECT_TRUE(calls.empty());
    parent.SetActive(true);
    // Reactivating runs OnEnable again, which logs x.enable and x.a; they are dropped so that the
    // onB raise is compared alone.
    calls.clear();
    Watcher::onB.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"x.b"}));
    // OnEnable has run three times by now: in AddComponent, in SetEnabled(true) and when the
    // parent came back.
    EXPECT_EQ(Watcher::onA.SubscriberCount(), 1u) << "one subscription per event, however often re-enabled";
}

TEST(ScopedListening, DestroyLeavesNoSubscriptionAndKeepsOrderOfTheOthers) {
    calls.clear();
    World w;
    std::vector<Watcher*> ws;
    for (const char* label : {"p", "q", "r"}) {
        ws.push_back(&w.CreateGameObject(label).AddComponent<Watcher>());
    }
    // Destruction is deferred, so q is not gone until Step; ws[1] must not be used after that.
    w.Destroy(ws[1]->gameObject());
    w.Step();
    calls.clear();
    Watcher::onA.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.a", "r.a"}));
    EXPECT_EQ(Watcher::onA.DeadSubscriberCount(), 0u);
    EXPECT_TRUE(w.AuditLeftovers().empty());

    // Re-enabling puts the component at the back, as a fresh subscription would be.
    ws[0]->SetEnabled(false);
    ws[0]->SetEnabled(true);
    calls.clear();
    Watcher::onA.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.a", "p.a"}));
}

TEST(Events, DestroyedSubscribersAreSkippedAndAudited) {
    calls.clear();
    World w;
    // Never unsubscribes, so its subscription outlasts the component: the raise has to skip it,
    // and the audit still reports it under the event's name.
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
        // Manager holds the event without listening to it, so the one subscriber is the Listener.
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
        // Traced: 7 + 5 = 12, then 12 * 2 = 24.
        Bank::money += 5;
        Bank::money = Bank::money * 2;
        EXPECT_EQ(Bank::money.Get(), 24);
        EXPECT_EQ(std::to_string(Bank::money), "24");
    }
    EXPECT_EQ(Bank::money, 7) << "a new game starts from the initial value";
}

}  // namespace
