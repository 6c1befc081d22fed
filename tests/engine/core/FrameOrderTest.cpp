/*
 * Pins down the order in which a forge::World runs component hooks: within a frame, across fixed
 * steps, and when objects are made, destroyed, switched or moved while hooks are running. Probes
 * write "label.Hook" lines to one shared journal, the test drives the world with calls such as
 * Step and SetActive, and Take hands back what was written since the last call. Actor and
 * SwitchHandler run test code from inside a hook, so that changes land mid-frame or mid-switch.
 * Most comparisons are exact, so setup lines have to be taken out before the part under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Probe.h"

using forge::GameObject;
using forge::World;
using probe::Journal;
using probe::Probe;

namespace {

class FrameOrder : public ::testing::Test {
protected:
    // The journal is shared by all tests in the process, so lines of an earlier test would
    // otherwise show up in the first Take.
    void SetUp() override { Journal().clear(); }
    Probe& Make(World& w, const std::string& label, forge::Transform* parent = nullptr) {
        GameObject& g = w.CreateGameObject(label, parent);
        g.AddComponent<Probe>().label = label;  // Awake and OnEnable ran already, under "p"
        return *g.GetComponent<Probe>();
    }
    // Reading empties the journal, so a second Take right after the first returns nothing. Tests
    // use a bare Take() to throw setup lines away.
    std::vector<std::string> Take() {
        auto out = Journal();
        Journal().clear();
        return out;
    }
};

// Runs a callback from one of its hooks, to make or destroy things mid-frame.
class Actor : public forge::Component {
public:
    std::function<void()> onUpdate, onLateUpdate;
    void Update() override {
        // Calling an empty std::function throws, and tests set just the callback they need.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

TEST_F(FrameOrder, HooksRunInFrameOrderAndCreationOrder) {
    World w;  // 1/60 s frames, 0.02 s fixed steps
    Make(w, "a");
    Make(w, "b");
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Awake", "p.OnEnable"}));

    w.Step();  // frame 1 has time 0: no fixed step yet
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));
    // The accumulator holds 0.0333 s, enough for one step of 0.02 s but not for two; about 0.0133
    // s carries over to the next frame.
    w.Step();  // accumulator 1/30 s: one fixed step, before the Updates
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                                "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FrameOrder, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        // Scaled time divided by the fixed step: 60 frames at scale 1 are 1 s, and 1 / 0.02 = 50;
        // at scale 0.2 they are 0.2 s, so 10; 30 frames at scale 2 are 1 s again, so 50.
        int expectedSteps;
    };
    // 60 frames of 1/60 s; the first frame adds its delta too.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.2f, 60, 10}, Case{0.0f, 60, 0}, Case{2.0f, 30, 50}}) {
        // A new world per case starts with an empty accumulator, so no time carries over from the
        // case before.
        World w;
        w.time().timeScale = c.timeScale;
        struct Counter : forge::Component {
            int steps = 0;
            void FixedUpdate() override { ++steps; }
        };
        auto& counter = w.CreateGameObject("c").AddComponent<Counter>();
        w.StepFrames(c.frames);
        EXPECT_EQ(counter.steps, c.expectedSteps) << "time scale " << c.timeScale;
    }
}

TEST_F(FrameOrder, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    World w;
    auto& actor = w.CreateGameObject("actor").AddComponent<Actor>();
    bool made = false;
    actor.onUpdate = [&] {
        // The callback runs every frame; without this guard the second Step would make another
        // object.
        if (made) return;
        made = true;
        Make(w, "late");
    };
    w.Step();
    // Awake and OnEnable run inside AddComponent; Start waits for the next frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    w.Step();
    // Start comes before the fixed step as well as before Update, and this second frame is the
    // first one with a fixed step in it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(FrameOrder, DestroyTakesEffectAtTheEndOfTheFrame) {
    World w;
    Probe& victim = Make(w, "victim");
    Make(w, "child", &victim.transform());
    auto& actor = w.CreateGameObject("actor").AddComponent<Actor>();
    forge::Ref<GameObject> ref(&victim.gameObject());
    forge::Ref<Probe> compRef(&victim);
    w.Step();
    // Drops the Start and other lines of the first frame.
    Take();
    actor.onUpdate = [&] {
        // The actor updates again in the last Step below, when the victim is gone. The Ref then
        // reads null and the callback does nothing.
        if (GameObject* g = ref.Get()) w.Destroy(*g);
    };
    w.Step();
    auto lines = Take();
    // Still alive through LateUpdate of the frame, then OnDisable of the tree, then OnDestroy.
    std::vector<std::string> expected{"victim.FixedUpdate", "child.FixedUpdate", "victim.Update", "child.Update",
                                      "victim.LateUpdate", "child.LateUpdate", "victim.OnDisable",
                                      "child.OnDisable", "victim.OnDestroy", "child.OnDestroy"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    // The actor's object is the one left: destroying the victim took its child along.
    EXPECT_EQ(w.ObjectCount(), 1u);
    w.Step();
    EXPECT_TRUE(Take().size() == 0);
}

TEST_F(FrameOrder, SetActiveRunsEnableHooksOnExactlyTheComponentsThatChange) {
    World w;
    Probe& root = Make(w, "root");
    Probe& child = Make(w, "child", &root.transform());
    Probe& off = Make(w, "off", &root.transform());
    Probe& grand = Make(w, "grand", &child.transform());
    off.gameObject().SetActive(false);
    grand.SetEnabled(false);
    w.Step();
    Take();

    root.gameObject().SetActive(false);
    // "off" was already inactive, "grand" disabled: neither hears anything.
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnDisable", "child.OnDisable"}));
    // The two flags differ on purpose: activeSelf is the object's own switch, while
    // ActiveInHierarchy also depends on its ancestors. The child's own switch was not touched,
    // which is why it comes back with the root.
    EXPECT_FALSE(child.gameObject().ActiveInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    w.Step();
    EXPECT_TRUE(Take().empty());

    root.gameObject().SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.OnEnable", "child.OnEnable"}));
    grand.SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"grand.OnEnable"}));
    // Setting the state it already has is no change, so no hook runs.
    grand.SetEnabled(true);
    EXPECT_TRUE(Take().empty());
}

// Switching a tree on and off reuses what the last switch found below it; every change to
// the tree in between must show in the next switch, in tree order.
TEST_F(FrameOrder, SwitchingATreeFollowsEveryChangeMadeToItSinceTheLastSwitch) {
    World w;
    Probe& root = Make(w, "root");
    Probe& a = Make(w, "a", &root.transform());
    Probe& a1 = Make(w, "a1", &a.transform());
    Probe& b = Make(w, "b", &root.transform());
    Probe& outside = Make(w, "outside");
    // Null while the table below is built. The lambdas capture these pointers by reference, so the
    // "reordered" row sees the c that the "child added" row has made.
    Probe* c = nullptr;
    Probe* x = nullptr;
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> enabled;  // labels, in order, when the root comes back on
    };
    // The rows build on each other in one world, so each expected list includes the effects of the
    // rows above it, and a row can't be moved or removed alone. For example, b2 appears from the
    // third row on and goes when b is destroyed.
    const Change changes[] = {
        {"nothing", [] {}, {"root", "a", "a1", "b"}},
        {"child added", [&] { c = &Make(w, "c", &root.transform()); }, {"root", "a", "a1", "b", "c"}},
        {"component added", [&] { b.gameObject().AddComponent<Probe>().label = "b2"; },
         {"root", "a", "a1", "b", "b2", "c"}},
        {"child switched off", [&] { a.gameObject().SetActive(false); }, {"root", "b", "b2", "c"}},
        {"child switched on", [&] { a.gameObject().SetActive(true); }, {"root", "a", "a1", "b", "b2", "c"}},
        {"reordered", [&] { c->transform().SetAsFirstSibling(); }, {"root", "c", "a", "a1", "b", "b2"}},
        {"moved out", [&] { a1.transform().SetParent(&outside.transform()); }, {"root", "c", "a", "b", "b2"}},
        {"moved in",
         [&] {
             // Made as an active root first and moved under b while b is inactive, so it is
             // switched off by the move and has to come on with the root.
             x = &Make(w, "x");
             x->transform().SetParent(&b.transform());
         },
         {"root", "c", "a", "b", "b2", "x"}},
        {"destroyed",
         [&] {
             // Takes b2 and x along with b. The Step is needed because the destruction waits for
             // the end of the frame.
             w.Destroy(b.gameObject());
             w.Step();
         },
         {"root", "c", "a"}},
    };
    for (const Change& change : changes) {
        root.gameObject().SetActive(false);
        Take();
        change.make();
        // A change can run hooks itself, such as the OnEnable of a newly made x; those lines must
        // not count as part of the switch.
        Take();
        root.gameObject().SetActive(true);
        std::vector<std::string> enabled;
        // Keeps the OnEnable lines and cuts off the 9 characters of ".OnEnable", so "a1.OnEnable"
        // becomes "a1".
        for (const std::string& line : Take())
            if (line.ends_with(".OnEnable")) enabled.push_back(line.substr(0, line.size() - 9));
        EXPECT_EQ(enabled, change.enabled) << change.what;
    }
    EXPECT_TRUE(a1.isActiveAndEnabled()) << "moved out of the tree, it stays on with its new parent";
}

// Runs a callback once from its next OnEnable or OnDisable, to change a tree while the tree is
// being switched.
class SwitchHandler : public forge::Component {
public:
    std::function<void()> onEnable, onDisable;
    void OnEnable() override { Fire(onEnable); }
    void OnDisable() override { Fire(onDisable); }

private:
    static void Fire(std::function<void()>& f) {
        if (!f) return;
        // The callback is moved out and the member cleared before the call, because the callback
        // may switch the same tree again and so re-enter Fire. With the member still set, it would
        // run a second time from inside itself. The local copy also keeps the callable alive until
        // it returns.
        auto once = std::move(f);
        f = nullptr;
        once();
    }
};

// A handler may switch, move or grow the very tree that is being switched. Whatever it does,
// every component ends in the state its object and its own switch give it, and hears its
// OnEnable and OnDisable in turn, never one twice in a row.
TEST_F(FrameOrder, HandlersThatChangeTheTreeMidSwitchLeaveEveryComponentInStep) {
    struct Case {
        const char* what;
        bool onEnable;  // the handler runs while the root comes on (else while it goes off)
        std::function<void(World&, GameObject& root, Probe& b, Probe& c)> act;
    };
    // The handler sits on a, the root's first child, so b and c count as "later": the switch
    // reaches a before them, and each action changes something that the running switch has yet to
    // visit.
    const Case cases[] = {
        {"switches the root off", true, [](World&, GameObject& r, Probe&, Probe&) { r.SetActive(false); }},
        {"switches the root off and on", true,
         [](World&, GameObject& r, Probe&, Probe&) {
             r.SetActive(false);
             r.SetActive(true);
         }},
        {"grows the root, then switches it off and on", true,
         [this](World& w, GameObject& r, Probe&, Probe&) {
             // The new Probe logs its first hooks as "p" if they run inside Make, and as "d" from
             // then on.
             Make(w, "d", &r.transform());
             r.SetActive(false);
             r.SetActive(true);
         }},
        {"switches a later child off", true, [](World&, GameObject&, Probe&, Probe& c) { c.gameObject().SetActive(false); }},
        {"disables a later component", true, [](World&, GameObject&, Probe& b, Probe&) { b.SetEnabled(false); }},
        {"moves a later child out", true,
         [](World& w, GameObject&, Probe& b, Probe&) { b.transform().SetParent(&w.CreateGameObject("away").transform()); }},
        {"switches the root on again", false, [](World&, GameObject& r, Probe&, Probe&) { r.SetActive(true); }},
        {"moves a later child out while going off", false,
         [](World& w, GameObject&, Probe& b, Probe&) { b.transform().SetParent(&w.CreateGameObject("away").transform()); }},
        {"grows the root and switches it on again", false,
         [this](World& w, GameObject& r, Probe&, Probe&) {
             r.SetActive(true);
             Make(w, "d", &r.transform());
             r.SetActive(false);
             r.SetActive(true);
         }},
    };
    for (const Case& k : cases) {
        World w;
        Probe& root = Make(w, "root");
        GameObject& a = w.CreateGameObject("a", &root.transform());
        auto& handler = a.AddComponent<SwitchHandler>();
        Probe& b = Make(w, "b", &root.transform());
        Probe& c = Make(w, "c", &root.transform());
        // One switch off and on first, so the second runs from what the first found.
        root.gameObject().SetActive(false);
        root.gameObject().SetActive(true);
        // Done before the callback is installed, so that it fires in the switch under test and not
        // in this preparation.
        if (k.onEnable) root.gameObject().SetActive(false);
        Take();
        auto act = [&, &k = k] { k.act(w, root.gameObject(), b, c); };
        (k.onEnable ? handler.onEnable : handler.onDisable) = act;
        root.gameObject().SetActive(k.onEnable);

        std::map<std::string, bool> on;  // by label: what its last hook said
        for (const std::string& line : Take()) {
            // Splits at the dot: "b.OnEnable" gives label "b" and hook "OnEnable".
            const size_t dot = line.find('.');
            const std::string label = line.substr(0, dot), hook = line.substr(dot + 1);
            if (hook != "OnEnable" && hook != "OnDisable") continue;
            const bool enable = hook == "OnEnable";
            // The first hook of a label has nothing to be compared with; from the second on, it
            // must be the opposite of the one before.
            if (on.count(label)) {
                EXPECT_NE(on[label], enable) << k.what << ": " << line << " twice in a row";
            }
            on[label] = enable;
        }
        for (auto* p : w.FindObjectsOfType<Probe>(true)) {
            // The expected state is worked out from the final tree, not from the action, so the
            // same check fits every case.
            const bool should = p->enabled() && p->gameObject().ActiveInHierarchy();
            EXPECT_EQ(p->isActiveAndEnabled(), should) << k.what << ": " << p->label;
            // A Probe may have heard nothing, for instance when the handler switched the root off
            // before the switch got to it. Its state is still checked above.
            if (on.count(p->label)) {
                EXPECT_EQ(on[p->label], should) << k.what << ": " << p->label << "'s last hook";
            }
        }
        // The handler writes no journal lines, so it can be checked by its state alone.
        EXPECT_EQ(handler.isActiveAndEnabled(), a.ActiveInHierarchy()) << k.what;
    }
}

TEST_F(FrameOrder, AwakeWaitsForFirstActivationAndStartForEnabling) {
    World w;
    GameObject& g = w.CreateGameObject("g");
    // Inactive before the component is added, so Awake is held back and the label is already set
    // when it runs. That is why "x.Awake" is logged and not "p.Awake".
    g.SetActive(false);
    g.AddComponent<Probe>().label = "x";
    w.Step();
    EXPECT_TRUE(Take().empty());
    // With the component disabled, activating the object runs Awake alone; OnEnable and Start
    // still wait.
    g.GetComponent<Probe>()->SetEnabled(false);
    g.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"x.Awake"}));
    w.Step();
    EXPECT_TRUE(Take().empty());
    g.GetComponent<Probe>()->SetEnabled(true);
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}));
}

TEST_F(FrameOrder, ReparentingUnderAnInactiveObjectDisables) {
    World w;
    GameObject& shelf = w.CreateGameObject("shelf");
    shelf.SetActive(false);
    Probe& p = Make(w, "p");
    Take();
    p.transform().SetParent(&shelf.transform());
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable"}));
    // Moving back to the top level enables it again, without a second Awake or Start.
    p.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnEnable"}));
}

TEST_F(FrameOrder, ComponentsWithoutPerFrameHooksAreNotCalled) {
    World w;
    for (int i = 0; i < 3; ++i) w.CreateGameObject("q").AddComponent<probe::Quiet>();
    w.StepFrames(3);
    // One Start per component and nothing else, although three frames have run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Quiet.Start", "Quiet.Start", "Quiet.Start"}));
}

TEST_F(FrameOrder, DisablingDuringUpdateSkipsLaterHooksThisFrame) {
    World w;
    // Made before p2, so its Update comes first and can switch p2 off before p2's own turn.
    auto& actor = w.CreateGameObject("actor").AddComponent<Actor>();
    Probe& p = Make(w, "p2");
    w.Step();
    Take();
    actor.onUpdate = [&] { p.SetEnabled(false); };
    w.Step();
    // The fixed step had already run when the actor's Update disabled p2, so that line stays;
    // Update and LateUpdate are gone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p2.FixedUpdate", "p2.OnDisable"}));
    actor.onUpdate = [&] { p.SetEnabled(true); };
    w.Step();
    // Re-enabled during Update: it is back for LateUpdate of the same frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p2.OnEnable", "p2.LateUpdate"}));
}

TEST_F(FrameOrder, FindGameObjectsWithTagInCreationOrderSkippingInactive) {
    World w;
    GameObject& a = w.CreateGameObject("a");
    GameObject& b = w.CreateGameObject("b");
    GameObject& c = w.CreateGameObject("c");
    // Tagged in the order c, a, b, so a result in tagging order would differ from the expected a,
    // c.
    for (GameObject* g : {&c, &a, &b}) g->tag = "Soldier";
    b.SetActive(false);
    auto found = w.FindGameObjectsWithTag("Soldier");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &a);
    EXPECT_EQ(found[1], &c);
    EXPECT_EQ(w.FindGameObjectsWithTag("Untagged").size(), 0u);
}

}  // namespace
