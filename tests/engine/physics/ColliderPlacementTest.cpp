// Which body a collider belongs to as the hierarchy changes, and shapes following their
// transform's scale.
#include <gtest/gtest.h>

#include "ContactJournal.h"

namespace physicstest {
namespace {

std::string HitName(const Vector3& from) {
    RaycastHit hit;
    if (!Physics::Raycast(from, {0, -1, 0}, hit)) return "";
    return hit.collider->gameObject().name;
}

// A soldier taken from the pool is put under the commander's moving object, which carries the
// commander's body: from then on it moves with the body (and counts as one of its shapes), and
// when put back under the pool it stands alone again.
TEST(Placement, ReparentingMovesAColliderIntoAndOutOfABody) {
    World world(StepFrames());
    GameObject& commander = world.CreateGameObject("Commander");
    commander.transform().SetPosition({0, 10, 0});
    auto& rb = commander.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    commander.AddComponent<SphereCollider>();
    GameObject& pool = world.CreateGameObject("Pool");
    GameObject& soldier = world.CreateGameObject("Soldier", &pool.transform());
    soldier.transform().SetPosition({3, 10, 0});
    auto& capsule = soldier.AddComponent<CapsuleCollider>();
    world.StepFrames(1);
    EXPECT_EQ(capsule.attachedRigidbody(), nullptr);

    soldier.transform().SetParent(&commander.transform());
    world.StepFrames(1);
    EXPECT_EQ(capsule.attachedRigidbody(), &rb);
    rb.SetVelocity({0, 0, 5});
    world.StepFrames(10);  // 1 m along z, the soldier with it
    EXPECT_NEAR(commander.transform().position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(soldier.transform().position().z, 1.0f, 1e-3f);
    EXPECT_EQ(HitName({3, 20, 1}), "Soldier");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 20, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), &rb);

    // The formation moves the soldier about under the body: its shape follows.
    soldier.transform().SetLocalPosition({-3, 0, 0});
    world.StepFrames(1);
    EXPECT_EQ(HitName({3, 20, 1.1f}), "");
    EXPECT_EQ(HitName({-3, 20, 1.1f}), "Soldier");

    soldier.transform().SetParent(&pool.transform());
    world.StepFrames(10);
    EXPECT_EQ(capsule.attachedRigidbody(), nullptr);
    EXPECT_NEAR(soldier.transform().position().z, 1.1f, 1e-2f);  // left behind
    EXPECT_EQ(HitName({-3, 20, 1.1f}), "Soldier");
}

// Colliders already enabled join a body added later, and stand alone again when it goes.
TEST(Placement, ABodyAddedOrDisabledLaterTakesOrReleasesTheColliders) {
    World world(StepFrames());
    GameObject& crate = world.CreateGameObject("Crate");
    crate.transform().SetPosition({0, 5, 0});
    auto& box = crate.AddComponent<BoxCollider>();
    GameObject& lid = world.CreateGameObject("Lid", &crate.transform());
    lid.transform().SetLocalPosition({0, 1, 0});
    auto& lidBox = lid.AddComponent<BoxCollider>();
    world.StepFrames(3);
    EXPECT_EQ(crate.transform().position().y, 5.0f);

    auto& rb = crate.AddComponent<Rigidbody>();
    world.StepFrames(10);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_EQ(lidBox.attachedRigidbody(), &rb);
    float y = crate.transform().position().y;
    EXPECT_LT(y, 5.0f);
    EXPECT_NEAR(lid.transform().position().y, y + 1, 1e-4f);

    rb.SetEnabled(false);
    world.StepFrames(10);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_EQ(crate.transform().position().y, y);
    EXPECT_EQ(HitName({0, 20, 0}), "Lid");
}

// Shapes are built for the lossy scale: a trigger grows with its object, and an object scaled
// to nothing (as a pop-in tween starts) touches nothing until it grows again.
TEST(Placement, CollidersScaleWithTheirTransform) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& target = world.CreateGameObject("Target");
    target.transform().SetPosition({2, 0, 0});
    target.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    GameObject& pickup = world.CreateGameObject("Pickup");
    auto& sphere = pickup.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(1);
    pickup.AddComponent<ContactLog>().journal = &journal;
    world.StepFrames(1);
    EXPECT_TRUE(journal.empty());

    pickup.transform().SetLocalScale({2, 0.1f, 0.1f});  // the largest axis scales a sphere
    world.StepFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Pickup TriggerEnter Target"});

    pickup.transform().SetLocalScale({0, 0, 0});
    world.StepFrames(1);
    EXPECT_EQ(journal.back(), "Pickup TriggerExit Target");
    world.StepFrames(2);
    EXPECT_EQ(journal.size(), 2u);

    pickup.transform().SetLocalScale({3, 3, 3});
    world.StepFrames(1);
    EXPECT_EQ(journal.back(), "Pickup TriggerEnter Target");

    // A parent's scale counts too, and so does the collider's centre, scaled with it.
    GameObject& holder = world.CreateGameObject("Holder");
    holder.transform().SetPosition({0, 10, 0});
    holder.transform().SetLocalScale({2, 2, 2});
    GameObject& child = world.CreateGameObject("Child", &holder.transform());
    auto& box = child.AddComponent<BoxCollider>();
    box.SetCenter({1, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 20, 0}, {0, -1, 0}, hit));  // centre at x = 2, box 2 wide
    EXPECT_EQ(hit.collider.Get(), &box);
    EXPECT_NEAR(hit.point.y, 11.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({3.2f, 20, 0}, {0, -1, 0}, hit, 15.0f));
}

// A platform that shrinks out from under a crate resting on it: the crate, asleep on it, must
// be woken and fall, however the platform was resized.
TEST(Placement, ACrateFallsWhenThePlatformUnderItShrinksAway) {
    for (bool byScale : {false, true}) {
        World world(StepFrames());
        GameObject& platform = world.CreateGameObject("Platform");
        auto& floor = platform.AddComponent<BoxCollider>();
        floor.SetSize({4, 1, 4});
        GameObject& crate = world.CreateGameObject("Crate");
        crate.transform().SetPosition({1.5f, 1.0f, 0});
        crate.AddComponent<BoxCollider>();
        auto& body = crate.AddComponent<Rigidbody>();
        world.StepFrames(150);  // settled, and asleep
        ASSERT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
        ASSERT_TRUE(body.IsSleeping()) << "by scale " << byScale;
        if (byScale) platform.transform().SetLocalScale({0.25f, 1, 0.25f});
        else floor.SetSize({1, 1, 1});
        world.StepFrames(30);
        EXPECT_LT(crate.transform().position().y, 0.5f) << "by scale " << byScale;
    }
}

// Equal shapes share one Bullet shape: reshaping or rescaling one collider must leave the others
// of its size as they were, whether they stand alone or are a body's, and a collider made later
// at the old size takes the old size.
struct ReshapeCase {
    const char* name;
    bool bodies;
    bool byScale;  // the transform's scale changes instead of the collider's size
};

class EqualShapes : public ::testing::TestWithParam<ReshapeCase> {};

TEST_P(EqualShapes, ReshapingOneLeavesTheOthersAsTheyWere) {
    const ReshapeCase& k = GetParam();
    World world(StepFrames());
    auto crate = [&](const char* name, float x) -> BoxCollider& {
        GameObject& g = world.CreateGameObject(name);
        g.transform().SetPosition({x, 0, 0});
        auto& box = g.AddComponent<BoxCollider>();
        if (k.bodies) g.AddComponent<Rigidbody>().SetUseGravity(false);
        return box;
    };
    crate("A", 0);
    BoxCollider& b = crate("B", 10);
    world.StepFrames(1);
    if (k.byScale) b.transform().SetLocalScale({3, 3, 3});
    else b.SetSize({3, 3, 3});
    crate("C", 20);
    world.StepFrames(1);
    RaycastHit hit;
    // Each crate's top, and its edge: 0.5 out for a crate of size 1, 1.5 for the one of 3.
    for (float x : {0.0f, 20.0f}) {
        ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit)) << x;
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f) << x;
        EXPECT_FALSE(Physics::Raycast({x + 1.0f, 10, 0}, {0, -1, 0}, hit)) << x;
    }
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_TRUE(Physics::Raycast({11.0f, 10, 0}, {0, -1, 0}, hit));
}

INSTANTIATE_TEST_SUITE_P(Placement, EqualShapes,
                         ::testing::Values(ReshapeCase{"Alone", false, false}, ReshapeCase{"AloneScaled", false, true},
                                           ReshapeCase{"Bodies", true, false}, ReshapeCase{"BodiesScaled", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physicstest
