#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"

using forge::FromEuler;
using forge::Quaternion;
using forge::Vector3;
using forge::World;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transforms, EulerConventionAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // Left-handed, y up: a positive turn about y takes forward to right.
    for (const Case& c : {Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                          Case{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                          Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                          // z first (x -> y), then x (y -> z), then y (z -> x)
                          Case{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
                          Case{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}}}) {
        ExpectNear(FromEuler(c.euler) * c.in, c.out);
    }
}

TEST(Transforms, EulerAnglesReadBackInZeroTo360) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 270, 5}, Vector3{0, 359, 0}, Vector3{45, 180, 300}}) {
        Vector3 back = forge::ToEuler(FromEuler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // The same rotation, whatever the angles.
        EXPECT_LT(forge::Angle(FromEuler(back), FromEuler(e)), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    ExpectNear(forge::ToEuler(FromEuler({-10, -90, 0})), {350, 270, 0}, 1e-3f);
}

TEST(Transforms, WorldLocalRoundTripsUnderRotatedScaledParents) {
    World w;
    auto& a = w.CreateGameObject("a").transform();
    auto& b = w.CreateGameObject("b", &a).transform();
    auto& c = w.CreateGameObject("c", &b).transform();
    a.SetLocalPosition({1, 2, 3});
    a.SetLocalRotation(FromEuler({0, 90, 0}));
    a.SetLocalScale({2, 2, 2});
    b.SetLocalPosition({0, 0, 1});
    b.SetLocalRotation(FromEuler({0, 0, 90}));
    c.SetLocalPosition({1, 0, 0});
    // b sits one local unit forward of a: turned to +x and doubled.
    ExpectNear(b.position(), {3, 2, 3});
    // c: b's local x is turned up by b's z-rotation, then by a.
    ExpectNear(c.position(), {3, 4, 3});
    ExpectNear(c.forward(), a.rotation() * (b.localRotation() * Vector3(0, 0, 1)));

    for (Vector3 target : {Vector3{5, -1, 2}, Vector3{0, 0, 0}, Vector3{-3, 7, 11}}) {
        c.SetPosition(target);
        ExpectNear(c.position(), target);
        ExpectNear(c.TransformPoint(c.InverseTransformPoint({1, 1, 1})), {1, 1, 1});
    }
    Quaternion q = FromEuler({30, 60, 10});
    c.SetRotation(q);
    EXPECT_LT(forge::Angle(c.rotation(), q), 0.01f);
    // Moving the root moves the whole subtree.
    Vector3 before = c.position();
    a.SetLocalPosition(a.localPosition() + Vector3(0, 10, 0));
    ExpectNear(c.position(), before + Vector3(0, 10, 0));
}

TEST(Transforms, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    World w;
    auto& parent = w.CreateGameObject("p").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(FromEuler({0, 90, 0}));
    auto& kept = w.CreateGameObject("kept").transform();
    kept.SetPosition({1, 2, 3});
    kept.SetParent(&parent, true);
    ExpectNear(kept.position(), {1, 2, 3});
    EXPECT_LT(forge::Angle(kept.rotation(), forge::IdentityRotation()), 0.01f);

    auto& moved = w.CreateGameObject("moved").transform();
    moved.SetPosition({0, 0, 1});
    moved.SetParent(&parent, false);
    ExpectNear(moved.localPosition(), {0, 0, 1});
    ExpectNear(moved.position(), {11, 0, 0});
    EXPECT_EQ(parent.childCount(), 2u);
    EXPECT_EQ(&parent.GetChild(1), &moved);
    EXPECT_EQ(parent.Find("moved"), &moved);

    // A cycle is refused.
    parent.SetParent(&moved);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST(Transforms, LookRotation) {
    for (Vector3 f : {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, 1, 1}, Vector3{0, 1, 0}}) {
        Quaternion q = forge::LookRotation(f);
        ExpectNear(q * Vector3(0, 0, 1), glm::normalize(f));
        if (std::abs(f.y) < 0.99f) {
            EXPECT_NEAR((q * Vector3(1, 0, 0)).y, 0.0f, 1e-5f) << "right stays level";
        }
    }
    World w;
    auto& t = w.CreateGameObject("t").transform();
    t.SetPosition({1, 0, 1});
    t.LookAt({1, 0, 5});
    ExpectNear(t.forward(), {0, 0, 1});
    ExpectNear(t.right(), {1, 0, 0});
}

// World poses are cached and recomposed only when read after a change of the node or any
// ancestor; every way an ancestor's pose can change must reach a leaf read later.
TEST(Transforms, CachedWorldPosesFollowEveryAncestorChange) {
    World w;
    auto& root = w.CreateGameObject("root").transform();
    auto& mid = w.CreateGameObject("mid", &root).transform();
    auto& leaf = w.CreateGameObject("leaf", &mid).transform();
    auto& other = w.CreateGameObject("other").transform();
    other.SetPosition({0, 100, 0});
    leaf.SetLocalPosition({0, 0, 1});
    ExpectNear(leaf.position(), {0, 0, 1});

    uint32_t version = leaf.Version();
    EXPECT_EQ(leaf.Version(), version) << "reading again changes nothing";

    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 expected;
    };
    const Step steps[] = {
        {"root moved", [&] { root.SetPosition({10, 0, 0}); }, {10, 0, 1}},
        {"root turned", [&] { root.SetRotation(FromEuler({0, 90, 0})); }, {11, 0, 0}},
        {"mid scaled", [&] { mid.SetLocalScale({2, 2, 2}); }, {12, 0, 0}},
        {"leaf moved under the new parent", [&] { leaf.SetParent(&other, false); }, {0, 100, 1}},
        {"new parent moved", [&] { other.SetPosition({0, 50, 0}); }, {0, 50, 1}},
        {"back under mid, world pose kept", [&] { leaf.SetParent(&mid, true); }, {0, 50, 1}},
        {"old root moved again", [&] { root.SetPosition({0, 0, 0}); }, {-10, 50, 1}},
        // The parent is brought up to date by another read first: the leaf is clean, and only
        // the parent's version tells it that its pose is stale.
        {"root moved, mid read before the leaf", [&] { root.SetPosition({0, 0, 10}), (void)mid.position(); }, {-10, 50, 11}},
        {"made a root", [&] { leaf.SetParent(nullptr, false); }, {-0.5f, 25, -5}},
    };
    for (const Step& step : steps) {
        step.change();
        ExpectNear(leaf.position(), step.expected);
        EXPECT_NE(leaf.Version(), version) << step.what;
        version = leaf.Version();
    }
    // An unrelated change leaves the version alone.
    other.SetPosition({1, 1, 1});
    EXPECT_EQ(leaf.Version(), version);
}

// A Transform is live exactly while its object is active in the hierarchy, however the object
// came to be in that state; per-frame code reads the state from the transform.
TEST(Transforms, TransformIsLiveExactlyWhileItsObjectIsActive) {
    World w;
    auto& parent = w.CreateGameObject("parent");
    auto& child = w.CreateGameObject("child", &parent.transform());
    auto& spare = w.CreateGameObject("spare");
    spare.SetActive(false);
    auto& underSpare = w.CreateGameObject("underSpare", &spare.transform());
    auto same = [&](const char* when) {
        for (forge::GameObject* g : {&parent, &child, &spare, &underSpare})
            EXPECT_EQ(g->transform().isActiveAndEnabled(), g->ActiveInHierarchy()) << g->name << " " << when;
    };
    same("made");
    parent.SetActive(false);
    same("parent off");
    child.transform().SetParent(&underSpare.transform());
    parent.SetActive(true);
    same("child moved under an inactive tree");
    spare.SetActive(true);
    same("inactive tree on");
    forge::GameObject& copy = w.Instantiate(spare);
    same("copied");
    EXPECT_TRUE(copy.transform().GetChild(0).isActiveAndEnabled());
    copy.SetActive(false);
    EXPECT_FALSE(copy.transform().GetChild(0).isActiveAndEnabled());
}

}  // namespace

namespace {
class Marker : public forge::Component {};
}  // namespace

// A cache of the tree below an object (a canvas's widget list) is made again when the object's
// TreeRevision moves on: every change to the children or components below must move it, and
// what only switches or moves objects must not, or the cache would be made every frame.
TEST(Transforms, TreeRevisionFollowsTheShapeOfTheTreeBelow) {
    World w;
    auto& root = w.CreateGameObject("root");
    auto& mid = w.CreateGameObject("mid", &root.transform());
    auto& leaf = w.CreateGameObject("leaf", &mid.transform());
    auto& sibling = w.CreateGameObject("sibling", &root.transform());
    auto& other = w.CreateGameObject("other");

    struct Step {
        const char* what;
        std::function<void()> change;
        bool moves;  // the root's revision
    };
    const Step steps[] = {
        {"a child made under the leaf", [&] { w.CreateGameObject("new", &leaf.transform()); }, true},
        {"a component added to the leaf", [&] { leaf.AddComponent<Marker>(); }, true},
        {"siblings reordered", [&] { sibling.transform().SetAsFirstSibling(); }, true},
        {"the leaf moved out to another tree", [&] { leaf.transform().SetParent(&other.transform()); }, true},
        {"the leaf moved back in", [&] { leaf.transform().SetParent(&mid.transform()); }, true},
        {"the leaf destroyed, at the end of the frame", [&] { w.Destroy(leaf), w.Step(); }, true},
        {"a component of mid destroyed", [&] { w.Destroy(*mid.AddComponent<Marker>().gameObject().GetComponent<Marker>()), w.Step(); }, true},
        {"a child switched off and on", [&] { mid.SetActive(false), mid.SetActive(true); }, false},
        {"a child moved and turned", [&] { mid.transform().SetLocalPosition({1, 2, 3}), mid.transform().Rotate({0, 30, 0}); }, false},
        {"another tree changed", [&] { w.CreateGameObject("elsewhere", &other.transform()); }, false},
    };
    for (const Step& step : steps) {
        const uint32_t before = root.TreeRevision();
        step.change();
        EXPECT_EQ(root.TreeRevision() != before, step.moves) << step.what;
    }
}
