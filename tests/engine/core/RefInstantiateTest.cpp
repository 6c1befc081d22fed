/*
 * Exercises weak references and the copying of object trees in a World. The reference tests follow
 * a Ref through Destroy, which leaves the target readable until the Step ends, and through
 * comparison, hashing and casting. The Instantiate tests build a small template tree, copy it,
 * then compare the copy with the template field by field through Holder, whose Reflect decides
 * what is carried over. The last test reads hook order from the journal shared by all probes, so
 * it clears the journal before each measured call.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Probe.h"
#include "engine/core/World.h"

using forge::GameObject;
using forge::Ref;
using forge::World;

namespace {

// Angry has value 5 but list position 1, so a position stored in place of the value would fail the
// mood check.
enum class Mood { Calm, Angry = 5 };
FORGE_ENUM(Mood, Calm, Angry);

// A nested value with its own Reflect: a Ref held one level down must be remapped as well.
struct Settings {
    float speed = 1;
    forge::Ref<forge::Transform> anchor;
    template <class V>
    void Reflect(V& v) {
        v("speed", speed);
        v("anchor", anchor);
    }
};

struct Holder : forge::Component {
    int count = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Ref<GameObject> inner;
    Ref<GameObject> outer;
    Ref<Holder> sibling;
    std::vector<Ref<forge::Transform>> points;
    Settings settings;
    // Left out of Reflect on purpose: the template sets 99, and the copy must still show the
    // default 0.
    int notReflected = 0;
    int awakeCount = 0;
    // Takes the value count had when Awake ran; -1 means Awake has not run yet.
    int countAtAwake = -1;
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
    }
    template <class V>
    void Reflect(V& v) {
        v("count", count);
        v("label", label);
        v("mood", mood);
        v("inner", inner);
        v("outer", outer);
        v("sibling", sibling);
        v("points", points);
        v("settings", settings);
    }
};

TEST(Refs, ReadNullAtTheEndOfTheFrameOfTheDestroy) {
    World w;
    GameObject& g = w.CreateGameObject("g");
    auto& probe = g.AddComponent<probe::Probe>();
    Ref<GameObject> rg(&g);
    Ref<probe::Probe> rp(&probe);
    Ref<forge::Transform> rt(&g.transform());
    Ref<forge::Component> base = rp;  // converts to a base Ref
    EXPECT_EQ(rg.Get(), &g);
    EXPECT_TRUE(base == rp);
    w.Destroy(g);
    EXPECT_TRUE(rg && rp && rt);
    w.Step();
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rt);
    EXPECT_FALSE(base);
    // A new object in the same table slot is not the old one.
    GameObject& h = w.CreateGameObject("h");
    EXPECT_FALSE(rg);
    EXPECT_NE(rg, Ref<GameObject>(&h));
}

TEST(Refs, EqualityAndHashing) {
    World w;
    GameObject& a = w.CreateGameObject("a");
    GameObject& b = w.CreateGameObject("b");
    // The two refs to a hash and compare alike, so three entries collapse to two.
    std::unordered_set<Ref<GameObject>> set{Ref<GameObject>(&a), Ref<GameObject>(&a), Ref<GameObject>(&b)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(Ref<GameObject>() == nullptr);
    // A Transform is not a Probe, so the cast yields a null Ref instead of a wrongly typed one.
    EXPECT_TRUE(forge::RefCast<probe::Probe>(Ref<forge::Component>(&a.transform())).IsNull());
}

TEST(Instantiate, CopiesReflectedFieldsAndRemapsInnerRefsOnly) {
    World w;
    GameObject& outside = w.CreateGameObject("outside");
    GameObject& prefab = w.CreateGameObject("prefab");
    prefab.tag = "Soldier";
    prefab.SetLayer(8);
    GameObject& child = w.CreateGameObject("child", &prefab.transform());
    child.transform().SetLocalPosition({0, 2, 0});
    auto& h = prefab.AddComponent<Holder>();
    auto& h2 = child.AddComponent<Holder>();
    h.count = 7;
    h.label = "seven";
    h.mood = Mood::Angry;
    h.inner = &child;
    h.outer = &outside;
    h.sibling = &h2;
    // One target inside the tree and one outside, so remapping has to be decided per element, not
    // for the whole vector.
    h.points = {&child.transform(), &outside.transform()};
    h.settings.speed = 3;
    h.settings.anchor = &child.transform();
    h.notReflected = 99;
    h2.SetEnabled(false);
    prefab.SetActive(false);  // a template kept out of play

    GameObject& copy = w.Instantiate(prefab, {1, 0, 0}, forge::IdentityRotation());
    EXPECT_FALSE(copy.activeSelf()) << "the copy keeps the original's active switch";
    // The copy starts inactive like its template, so Awake is checked only after this switch.
    copy.SetActive(true);
    auto* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    GameObject& copyChild = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(copy.tag, "Soldier");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(ch->count, 7);
    EXPECT_EQ(ch->countAtAwake, 7) << "fields are set before Awake";
    EXPECT_EQ(ch->label, "seven");
    EXPECT_EQ(ch->mood, Mood::Angry);
    EXPECT_EQ(ch->notReflected, 0);
    EXPECT_EQ(ch->inner.Get(), &copyChild);
    EXPECT_EQ(ch->outer.Get(), &outside);
    EXPECT_EQ(ch->sibling.Get(), copyChild.GetComponent<Holder>());
    ASSERT_EQ(ch->points.size(), 2u);
    EXPECT_EQ(ch->points[0].Get(), &copyChild.transform());
    EXPECT_EQ(ch->points[1].Get(), &outside.transform());
    EXPECT_EQ(ch->settings.anchor.Get(), &copyChild.transform());
    EXPECT_FLOAT_EQ(ch->settings.speed, 3);
    EXPECT_FALSE(copyChild.GetComponent<Holder>()->enabled());
    EXPECT_EQ(copy.transform().position(), forge::Vector3(1, 0, 0));
    // The child's local offset (0, 2, 0) is added to the copy's root at (1, 0, 0).
    EXPECT_EQ(copyChild.transform().position(), forge::Vector3(1, 2, 0));
    // The original is untouched.
    EXPECT_EQ(h.inner.Get(), &child);
}

TEST(Instantiate, RunsAwakeAndOnEnableInsideTheCallWhenActive) {
    probe::Journal().clear();
    World w;
    GameObject& prefab = w.CreateGameObject("prefab");
    prefab.AddComponent<probe::Probe>().label = "tpl";
    GameObject& kid = w.CreateGameObject("kid", &prefab.transform());
    kid.AddComponent<probe::Probe>().label = "kid";
    // Drops the hooks written while the template itself was built, leaving only those of the
    // copies.
    probe::Journal().clear();
    GameObject& parentOff = w.CreateGameObject("off");
    parentOff.SetActive(false);

    w.Instantiate(prefab, {0, 0, 0}, forge::IdentityRotation());
    // The parent's Awake and OnEnable both come before the child's; Start is absent because no
    // frame has been stepped.
    EXPECT_EQ(probe::Journal(), (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable", "kid.Awake", "kid.OnEnable"}));
    probe::Journal().clear();
    GameObject& hidden = w.Instantiate(prefab, &parentOff.transform());
    EXPECT_TRUE(probe::Journal().empty()) << "under an inactive parent nothing wakes";
    // Leaving the inactive parent makes the copy active, which releases the held-back Awake and
    // OnEnable of both probes: four lines.
    hidden.transform().SetParent(nullptr);
    EXPECT_EQ(probe::Journal().size(), 4u);
}

}  // namespace
