// Trigger contacts: enter / stay / exit in order, contacts ending when a collider leaves, safe
// callbacks that destroy or deactivate the other side, the layer matrix, and attribution of a
// body's child colliders.
#include <gtest/gtest.h>

#include "ContactJournal.h"

namespace physicstest {
namespace {

struct BulletCase {
    const char* name;
    bool kinematicBody;  // a kinematic Rigidbody, or a collider moved by its transform alone
};

class BulletThroughCapsules : public ::testing::TestWithParam<BulletCase> {};

// A bullet of radius 0.1 flies along +z at 12.5 m/s (0.25 per step) through three soldiers
// of radius 0.5 standing at z = 2, 4, 6. It overlaps each while |z - zc| < 0.6: five steps.
TEST_P(BulletThroughCapsules, GetsEnterStayExitInOrderForEachCapsule) {
    World world(StepFrames());
    std::vector<std::string> journal;
    for (int i = 1; i <= 3; ++i) {
        GameObject& soldier = world.CreateGameObject("Capsule" + std::to_string(i));
        soldier.transform().SetPosition({0, 0, 2.0f * static_cast<float>(i)});
        soldier.AddComponent<CapsuleCollider>();
        soldier.AddComponent<ContactLog>().journal = &journal;
    }
    GameObject& bullet = world.CreateGameObject("Bullet");
    auto& sphere = bullet.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetIsTrigger(true);
    if (GetParam().kinematicBody) bullet.AddComponent<Rigidbody>().SetIsKinematic(true);
    bullet.AddComponent<Mover>().velocity = {0, 0, 12.5f};
    bullet.AddComponent<ContactLog>().journal = &journal;

    world.StepFrames(32);  // the bullet ends at z = 8

    std::vector<std::string> expected;
    for (int i = 1; i <= 3; ++i) {
        std::string c = "Capsule" + std::to_string(i);
        expected.push_back("Bullet TriggerEnter " + c);
        for (int k = 0; k < 4; ++k) expected.push_back("Bullet TriggerStay " + c);
        expected.push_back("Bullet TriggerExit " + c);
    }
    EXPECT_EQ(Only(journal, "Bullet"), expected);
    for (int i = 1; i <= 3; ++i) {
        std::string c = "Capsule" + std::to_string(i);
        EXPECT_EQ(Only(journal, c), (std::vector<std::string>{c + " TriggerEnter Bullet", c + " TriggerStay Bullet",
                                                               c + " TriggerStay Bullet", c + " TriggerStay Bullet",
                                                               c + " TriggerStay Bullet", c + " TriggerExit Bullet"}));
    }
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().ContactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bullets, BulletThroughCapsules,
                         ::testing::Values(BulletCase{"MovedByTransform", false}, BulletCase{"KinematicBody", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a contact ends when one side leaves ------------------------------------------------------

enum class Leave { DisableCollider, DeactivateObject, DestroyObject };

struct LeaveCase {
    const char* name;
    Leave how;
    bool leavingSideHearsExit;  // only a merely disabled collider's object is still there to hear it
};

class TriggerInsideLeavingCollider : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(TriggerInsideLeavingCollider, GetsAnExitOnce) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& wall = world.CreateGameObject("Wall");
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    wall.AddComponent<ContactLog>().journal = &journal;
    GameObject& sensor = world.CreateGameObject("Sensor");
    auto& ball = sensor.AddComponent<SphereCollider>();
    ball.SetIsTrigger(true);
    sensor.AddComponent<ContactLog>().journal = &journal;

    world.StepFrames(2);
    ASSERT_EQ(Count(journal, "Sensor TriggerEnter Wall"), 1);
    journal.clear();

    switch (GetParam().how) {
        case Leave::DisableCollider:
            box.SetEnabled(false);
            break;
        case Leave::DeactivateObject:
            wall.SetActive(false);
            break;
        case Leave::DestroyObject:
            world.Destroy(wall);
            break;
    }
    // Each ends the contact at once: a destroyed object is still there for the rest of its
    // frame, but out of play.
    EXPECT_EQ(Count(journal, "Sensor TriggerExit Wall"), 1);
    world.StepFrames(3);

    EXPECT_EQ(Count(journal, "Sensor TriggerExit Wall"), 1);
    EXPECT_EQ(Count(journal, "Wall TriggerExit Sensor"), GetParam().leavingSideHearsExit ? 1 : 0);
    EXPECT_EQ(Count(journal, "Sensor TriggerExit Wall") + Count(journal, "Wall TriggerExit Sensor"),
              static_cast<int>(journal.size()));

    // Back again: a fresh enter.
    if (GetParam().how == Leave::DisableCollider) box.SetEnabled(true);
    if (GetParam().how == Leave::DeactivateObject) wall.SetActive(true);
    if (GetParam().how != Leave::DestroyObject) {
        world.StepFrames(1);
        EXPECT_EQ(Count(journal, "Sensor TriggerEnter Wall"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Leaves, TriggerInsideLeavingCollider,
                         ::testing::Values(LeaveCase{"DisableCollider", Leave::DisableCollider, true},
                                           LeaveCase{"DeactivateObject", Leave::DeactivateObject, false},
                                           LeaveCase{"DestroyObject", Leave::DestroyObject, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a collider queued for destroy is out of play at once ------------------------------------

enum class Doomed { Object, Parent, Collider, BodyRoot };

struct DoomedCase {
    const char* name;
    Doomed what;
    bool wallHearsExit;  // its object stays when only the collider goes
};

class DestroyQueuedCollider : public ::testing::TestWithParam<DoomedCase> {};

// A wall with a sensor inside it, queued for destroy between frames: the destroy itself runs at
// the end of the next frame, after that frame's physics step. The wall must stop stopping rays
// and touching the sensor from the Destroy call on, and stay out if it is switched off and on
// again before it goes.
TEST_P(DestroyQueuedCollider, LeavesContactsAndRaysAtOnce) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& root = world.CreateGameObject("Root");
    GameObject& wall = GetParam().what == Doomed::Object || GetParam().what == Doomed::Collider
                           ? root
                           : world.CreateGameObject("Wall", &root.transform());
    wall.name = "Wall";
    if (GetParam().what == Doomed::BodyRoot) {
        auto& body = root.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
    }
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetSize({4, 4, 4});
    wall.AddComponent<ContactLog>().journal = &journal;
    GameObject& sensor = world.CreateGameObject("Sensor");
    auto& ball = sensor.AddComponent<SphereCollider>();
    ball.SetIsTrigger(true);
    sensor.AddComponent<ContactLog>().journal = &journal;
    world.StepFrames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::AllLayers, hit));
    ASSERT_EQ(&hit.collider->gameObject(), &wall);
    ASSERT_EQ(Count(journal, "Sensor TriggerEnter Wall"), 1);
    journal.clear();

    switch (GetParam().what) {
        case Doomed::Collider: world.Destroy(box); break;
        default: world.Destroy(root); break;
    }
    std::vector<std::string> exits{"Sensor TriggerExit Wall"};
    if (GetParam().wallHearsExit) exits.insert(exits.begin(), "Wall TriggerExit Sensor");
    EXPECT_EQ(journal, exits);
    journal.clear();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::AllLayers, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &sensor);
    wall.SetActive(false);
    wall.SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::AllLayers, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &sensor);

    world.StepFrames(1);  // its last frame: a physics step, then the destroy
    EXPECT_TRUE(journal.empty()) << journal.front();
    world.StepFrames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().ContactCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Destroys, DestroyQueuedCollider,
                         ::testing::Values(DoomedCase{"ItsObject", Doomed::Object, false},
                                           DoomedCase{"ItsParent", Doomed::Parent, false},
                                           DoomedCase{"TheColliderAlone", Doomed::Collider, true},
                                           DoomedCase{"TheBodyItBelongsTo", Doomed::BodyRoot, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An enemy squad's trigger shrinks away around the commander standing at its centre: the
// contact lasts while the radius is above 0 and ends in the step after it reaches 0.
TEST(SphereTrigger, ShrinkingToZeroRadiusEndsTheContact) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& commander = world.CreateGameObject("Commander");
    commander.AddComponent<CapsuleCollider>();
    commander.AddComponent<ContactLog>().journal = &journal;
    GameObject& squad = world.CreateGameObject("Squad");
    auto& area = squad.AddComponent<SphereCollider>();
    area.SetRadius(3);
    area.SetIsTrigger(true);

    world.StepFrames(1);
    ASSERT_EQ(journal, std::vector<std::string>{"Commander TriggerEnter Squad"});
    for (float r = 2.5f; r > 0.01f; r -= 0.5f) {
        area.SetRadius(r);
        world.StepFrames(1);
        ASSERT_EQ(journal.back(), "Commander TriggerStay Squad") << "radius " << r;
    }
    area.SetRadius(0);
    world.StepFrames(1);
    EXPECT_EQ(journal.back(), "Commander TriggerExit Squad");
    size_t lines = journal.size();
    world.StepFrames(3);
    EXPECT_EQ(journal.size(), lines);
    // Out of the world, not merely out of contact: rays pass through it too.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Commander");

    area.SetRadius(1);  // grown back: in contact again
    world.StepFrames(1);
    EXPECT_EQ(journal.back(), "Commander TriggerEnter Squad");
}

// A trigger that changes size keeps its place in the broadphase: each size must still give the
// contacts that size reaches, in the step after the change, with an exit for what it lets go of
// and an enter for what it takes again.
TEST(SphereTrigger, ResizingLetsGoOfAndTakesAgainWhatItReaches) {
    World world(StepFrames());
    std::vector<std::string> journal;
    for (const auto& [name, x] : {std::pair{"Near", 1.0f}, std::pair{"Far", 2.6f}}) {
        GameObject& g = world.CreateGameObject(name);
        g.transform().SetPosition({x, 0, 0});
        g.AddComponent<SphereCollider>().SetRadius(0.2f);
    }
    GameObject& squad = world.CreateGameObject("Squad");
    auto& area = squad.AddComponent<SphereCollider>();
    area.SetRadius(3);
    area.SetIsTrigger(true);
    squad.AddComponent<ContactLog>().journal = &journal;
    world.StepFrames(1);
    ASSERT_EQ(journal, (std::vector<std::string>{"Squad TriggerEnter Near", "Squad TriggerEnter Far"}));

    struct Step {
        float radius;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {2.0f, {"Squad TriggerStay Near", "Squad TriggerExit Far"}},
        {1.5f, {"Squad TriggerStay Near"}},
        {0.5f, {"Squad TriggerExit Near"}},
        {3.0f, {"Squad TriggerEnter Near", "Squad TriggerEnter Far"}},
    };
    for (const Step& step : steps) {
        journal.clear();
        area.SetRadius(step.radius);
        // A ray cast before the next step already meets the trigger at its new size.
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 5, step.radius - 0.05f}, {0, -1, 0}, 10, Physics::AllLayers, hit) &&
                    hit.collider->gameObject().name == "Squad")
            << "radius " << step.radius;
        world.StepFrames(1);
        EXPECT_EQ(journal, step.heard) << "radius " << step.radius;
    }
}

// ---- callbacks that remove the other side -----------------------------------------------------

// Two bullets reach the same soldier in one step; the first to hear of it destroys the soldier.
// The soldier is out of play from that call on: the first bullet hears the exit at once, and
// the second bullet's enter, still pending, is dropped (as when the soldier is deactivated).
TEST(TriggerCallbacks, DestroyingTheOtherObjectInsideEnterIsSafe) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& soldier = world.CreateGameObject("Soldier");
    soldier.AddComponent<CapsuleCollider>();
    soldier.AddComponent<ContactLog>().journal = &journal;
    for (const char* name : {"BulletA", "BulletB"}) {
        GameObject& b = world.CreateGameObject(name);
        b.transform().SetPosition({name[6] == 'A' ? -0.25f : 0.25f, 0, -2});  // side by side, apart
        auto& s = b.AddComponent<SphereCollider>();
        s.SetRadius(0.2f);
        s.SetIsTrigger(true);
        b.AddComponent<Mover>().velocity = {0, 0, 100};  // one step to the soldier
        auto& log = b.AddComponent<ContactLog>();
        log.journal = &journal;
        log.onTriggerEnter = [&world](Collider& other) {
            if (!other.gameObject().IsDestroyQueued()) world.Destroy(other.gameObject());
        };
    }
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Soldier TriggerEnter BulletA", "BulletA TriggerEnter Soldier",
                                                 "BulletA TriggerExit Soldier"}));
    journal.clear();
    world.StepFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().ContactCount(), 0u);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

// Deactivation is immediate (a pool takes a bullet back that way): the soldier is gone before
// its own enter is due, and the second bullet's pending enter with it is dropped.
TEST(TriggerCallbacks, DeactivatingTheOtherObjectInsideEnterDropsItsPendingCalls) {
    World world(StepFrames());
    std::vector<std::string> journal;
    std::vector<GameObject*> bullets;
    for (const char* name : {"BulletA", "BulletB"}) {
        GameObject& b = world.CreateGameObject(name);
        b.transform().SetPosition({name[6] == 'A' ? -0.25f : 0.25f, 0, -2});
        auto& s = b.AddComponent<SphereCollider>();
        s.SetRadius(0.2f);
        s.SetIsTrigger(true);
        b.AddComponent<Mover>().velocity = {0, 0, 100};
        auto& log = b.AddComponent<ContactLog>();
        log.journal = &journal;
        log.onTriggerEnter = [](Collider& other) { other.gameObject().SetActive(false); };
    }
    GameObject& soldier = world.CreateGameObject("Soldier");
    soldier.AddComponent<CapsuleCollider>();
    soldier.AddComponent<ContactLog>().journal = &journal;

    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"BulletA TriggerEnter Soldier", "BulletA TriggerExit Soldier"}));
    soldier.SetActive(true);
    journal.clear();
    world.StepFrames(1);  // bullets have flown on; nothing is left in contact
    EXPECT_TRUE(journal.empty());
}

// ---- the layer matrix -------------------------------------------------------------------------

TEST(LayerMatrix, IgnoredLayerPairsNeverTouchAndChangesApplyAtRunTime) {
    World world(StepFrames());
    std::vector<std::string> journal;
    constexpr int kBullets = 8, kTeamA = 9, kTeamB = 10;
    Physics::IgnoreLayerCollision(kBullets, kTeamA);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kTeamA, kBullets));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kBullets, kTeamB));

    GameObject& friendly = world.CreateGameObject("Friend");
    friendly.SetLayer(kTeamA);
    friendly.AddComponent<CapsuleCollider>();
    GameObject& enemy = world.CreateGameObject("Enemy");
    enemy.SetLayer(kTeamB);
    enemy.transform().SetPosition({3, 0, 0});
    enemy.AddComponent<CapsuleCollider>();
    GameObject& area = world.CreateGameObject("Blast");
    area.SetLayer(kBullets);
    auto& s = area.AddComponent<SphereCollider>();
    s.SetRadius(5);
    s.SetIsTrigger(true);
    area.AddComponent<ContactLog>().journal = &journal;

    world.StepFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Blast TriggerEnter Enemy", "Blast TriggerStay Enemy"}));
    // The broadphase itself drops the pair: no manifold is made for it.
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().ContactCount(), 1u);

    journal.clear();
    Physics::IgnoreLayerCollision(kBullets, kTeamB, true);
    Physics::IgnoreLayerCollision(kBullets, kTeamA, false);
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Blast TriggerEnter Friend", "Blast TriggerExit Enemy"}));

    // Moving an object to another layer refilters it too.
    journal.clear();
    enemy.SetLayer(kTeamA);
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Blast TriggerStay Friend", "Blast TriggerEnter Enemy"}));
}

// ---- order and attribution --------------------------------------------------------------------

// Components that each override one contact hook: the tracker queues a stay or an exit only
// for pairs someone hears it on, so each must get exactly the calls of its own hook.
std::vector<std::string>* hookJournal = nullptr;
#define ONE_HOOK(Name, Hook, Arg, Other)                                                               \
    class Name : public Component {                                                                  \
    public:                                                                                          \
        void Hook(Arg a) override { hookJournal->push_back(gameObject().name + " " #Hook " " + Other); } \
    };
ONE_HOOK(HearsTriggerEnter, OnTriggerEnter, Collider&, a.gameObject().name)
ONE_HOOK(HearsTriggerStay, OnTriggerStay, Collider&, a.gameObject().name)
ONE_HOOK(HearsTriggerExit, OnTriggerExit, Collider&, a.gameObject().name)
ONE_HOOK(HearsCollisionEnter, OnCollisionEnter, Collision&, a.gameObject->name)
ONE_HOOK(HearsCollisionStay, OnCollisionStay, Collision&, a.gameObject->name)
ONE_HOOK(HearsCollisionExit, OnCollisionExit, Collision&, a.gameObject->name)
#undef ONE_HOOK

TEST(OneHookListeners, EachHearsItsOwnHookOnlyOnEitherSide) {
    World world(StepFrames());
    std::vector<std::string> journal;
    hookJournal = &journal;
    GameObject& zone = world.CreateGameObject("Zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.AddComponent<HearsTriggerStay>();
    GameObject& box = world.CreateGameObject("Box");
    box.transform().SetPosition({0.5f, 0, 0});
    box.AddComponent<BoxCollider>();
    box.AddComponent<HearsTriggerExit>();
    GameObject& other = world.CreateGameObject("Other");
    other.transform().SetPosition({-0.5f, 0, 0});
    other.AddComponent<BoxCollider>();
    other.AddComponent<HearsTriggerEnter>();
    world.StepFrames(2);
    box.transform().SetPosition({5, 0, 0});  // leaves by moving: the exit comes from the step
    world.StepFrames(1);
    other.SetActive(false);                  // leaves by switching off: the exit comes at once
    box.transform().SetPosition({0.5f, 0, 0});
    world.StepFrames(1);
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "Other OnTriggerEnter Zone", "Zone OnTriggerStay Box", "Zone OnTriggerStay Other",
                           "Box OnTriggerExit Zone", "Zone OnTriggerStay Other", "Box OnTriggerExit Zone"}));

    // A ball resting on the floor: its stays go to the floor's stay listener, the end of the
    // contact to the ball's exit listener, and the ball's enter listener hears its landing.
    journal.clear();
    GameObject& floor = world.CreateGameObject("Floor");
    floor.transform().SetPosition({20, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({4, 1, 4});
    floor.AddComponent<HearsCollisionStay>();
    GameObject& ball = world.CreateGameObject("Ball");
    ball.transform().SetPosition({20, 0.5f, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<HearsCollisionEnter>();
    ball.AddComponent<HearsCollisionExit>();
    world.StepFrames(3);
    floor.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ball OnCollisionEnter Floor", "Floor OnCollisionStay Ball",
                                                 "Floor OnCollisionStay Ball", "Ball OnCollisionExit Floor"}));
    hookJournal = nullptr;
}

// A squad's shape: trigger capsules on children of a kinematic body whose object hears stays and
// exits, and a bullet that hears enters only flying through them. Each side gets the calls of
// its own hooks, the body's object those of its children, in the order of the steps.
TEST(OneHookListeners, ABodyHearsItsChildrensStaysAndExitsWhileTheBulletHearsItsEnters) {
    World world(StepFrames());
    std::vector<std::string> journal;
    hookJournal = &journal;
    GameObject& squad = world.CreateGameObject("Squad");
    squad.AddComponent<Rigidbody>().SetIsKinematic(true);
    squad.AddComponent<HearsTriggerStay>();
    squad.AddComponent<HearsTriggerExit>();
    for (int i = 1; i <= 2; ++i) {
        GameObject& soldier = world.CreateGameObject("Soldier" + std::to_string(i), &squad.transform());
        soldier.transform().SetLocalPosition({0, 0, 2.0f * static_cast<float>(i)});
        soldier.AddComponent<CapsuleCollider>().SetIsTrigger(true);
    }
    GameObject& bullet = world.CreateGameObject("Bullet");
    auto& sphere = bullet.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetIsTrigger(true);
    bullet.AddComponent<HearsTriggerEnter>();
    bullet.AddComponent<Mover>().velocity = {0, 0, 25.0f};  // half a unit per step
    world.StepFrames(14);  // the bullet ends at z = 7

    std::vector<std::string> expected;
    for (const char* soldier : {"Soldier1", "Soldier2"}) {
        expected.push_back(std::string("Bullet OnTriggerEnter ") + soldier);
        expected.push_back("Squad OnTriggerStay Bullet");
        expected.push_back("Squad OnTriggerStay Bullet");
        expected.push_back("Squad OnTriggerExit Bullet");
    }
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(world.GetSystem<PhysicsWorld>().ContactCount(), 0u);
    hookJournal = nullptr;
}

TEST(ContactOrder, CallsFollowTheCollidersCreationOrder) {
    World world(StepFrames());
    std::vector<std::string> journal;
    // Made in this order, placed in another, so neither position nor Bullet's own order decides.
    const float xs[] = {3, -2, 1, -4, 0};
    for (int i = 0; i < 5; ++i) {
        GameObject& g = world.CreateGameObject("Box" + std::to_string(i));
        g.transform().SetPosition({xs[i], 0, 0});
        g.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    }
    GameObject& sensor = world.CreateGameObject("Sensor");
    auto& s = sensor.AddComponent<BoxCollider>();
    s.SetSize({20, 2, 2});
    s.SetIsTrigger(true);
    sensor.AddComponent<ContactLog>().journal = &journal;
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sensor TriggerEnter Box0", "Sensor TriggerEnter Box1",
                                                 "Sensor TriggerEnter Box2", "Sensor TriggerEnter Box3",
                                                 "Sensor TriggerEnter Box4"}));
}

// A collider leaving ends its own contacts, those with colliders made before it and those made
// after it alike, in creation order, and no other collider's.
TEST(ContactOrder, ALeavingColliderEndsOnlyItsOwnContactsInCreationOrder) {
    World world(StepFrames());
    std::vector<std::string> journal;
    auto box = [&](const std::string& name, float x) {
        GameObject& g = world.CreateGameObject(name);
        g.transform().SetPosition({x, 0, 0});
        g.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    };
    auto sensor = [&](const std::string& name) -> BoxCollider& {
        GameObject& g = world.CreateGameObject(name);
        auto& c = g.AddComponent<BoxCollider>();
        c.SetSize({20, 2, 2});
        c.SetIsTrigger(true);
        g.AddComponent<ContactLog>().journal = &journal;
        return c;
    };
    box("Box0", 3);
    box("Box1", -2);
    box("Box2", 1);
    BoxCollider& leaving = sensor("Sensor");
    box("Box3", -4);
    box("Box4", 0);
    sensor("Watcher");
    world.StepFrames(1);
    journal.clear();
    leaving.SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Sensor TriggerExit Box0", "Sensor TriggerExit Box1",
                                                 "Sensor TriggerExit Box2", "Sensor TriggerExit Box3",
                                                 "Sensor TriggerExit Box4", "Sensor TriggerExit Watcher",
                                                 "Watcher TriggerExit Sensor"}));
    journal.clear();
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Watcher TriggerStay Box0", "Watcher TriggerStay Box1",
                                                 "Watcher TriggerStay Box2", "Watcher TriggerStay Box3",
                                                 "Watcher TriggerStay Box4"}));
}

// Shapes that only touch (zero penetration) overlap, and go on overlapping while one slides
// along the other: no enter/exit flicker from rounding.
TEST(ContactOrder, TouchingWithoutPenetrationCountsAndDoesNotFlicker) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& wall = world.CreateGameObject("Wall");
    wall.transform().SetPosition({1, 0, 0});
    wall.AddComponent<BoxCollider>().SetSize({1, 8, 10});
    for (const char* name : {"Box", "Ball"}) {
        GameObject& g = world.CreateGameObject(name);
        bool box = name[1] == 'o';
        // Faces at x = 0.5 touch the wall's face exactly.
        g.transform().SetPosition({box ? 0.0f : 0.25f, box ? 0.0f : 3.0f, -3});
        if (box) {
            g.AddComponent<BoxCollider>().SetIsTrigger(true);
        } else {
            auto& s = g.AddComponent<SphereCollider>();
            s.SetRadius(0.25f);
            s.SetIsTrigger(true);
        }
        g.AddComponent<ContactLog>().journal = &journal;
        g.AddComponent<Mover>().velocity = {0, 0, 3.1f};
    }
    world.StepFrames(60);  // z from -3 to 0.72, always along the wall
    for (const char* name : {"Box", "Ball"}) {
        std::string n = name;
        EXPECT_EQ(Count(journal, n + " TriggerEnter Wall"), 1) << n;
        EXPECT_EQ(Count(journal, n + " TriggerExit Wall"), 0) << n;
        EXPECT_EQ(Count(journal, n + " TriggerStay Wall"), 59) << n;
    }
}

// Two triggers touch each other too (a bomb's blast area and a pickup, say).
TEST(ContactOrder, TwoTriggersOverlappingBothHearIt) {
    World world(StepFrames());
    std::vector<std::string> journal;
    for (const char* name : {"Blast", "Pickup"}) {
        GameObject& g = world.CreateGameObject(name);
        g.transform().SetPosition({name[0] == 'B' ? 0.0f : 0.8f, 0, 0});
        g.AddComponent<SphereCollider>().SetIsTrigger(true);
        g.AddComponent<ContactLog>().journal = &journal;
    }
    world.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Blast TriggerEnter Pickup", "Pickup TriggerEnter Blast"}));
}

// A body's solid colliders on child objects: a trigger touching one of them names that child's
// collider, and both the child's object and the body's object hear it. The body's own trigger
// follows it as it falls and does not touch the body's own shapes.
TEST(BodyColliders, ChildCollidersReportThemselvesToTheirObjectAndTheBody) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& crate = world.CreateGameObject("Crate");
    crate.transform().SetPosition({0, 10, 0});
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<ContactLog>().journal = &journal;
    auto& sense = crate.AddComponent<SphereCollider>();
    sense.SetIsTrigger(true);
    sense.SetRadius(1.2f);  // reaches into both parts
    for (int side : {-1, 1}) {
        GameObject& part = world.CreateGameObject(side < 0 ? "Left" : "Right", &crate.transform());
        part.transform().SetLocalPosition({1.5f * static_cast<float>(side), 0, 0});
        part.AddComponent<BoxCollider>();
        part.AddComponent<ContactLog>().journal = &journal;
    }
    GameObject& gate = world.CreateGameObject("Gate");
    gate.transform().SetPosition({1.5f, 5, 0});
    auto& g = gate.AddComponent<BoxCollider>();
    g.SetIsTrigger(true);
    g.SetSize({0.5f, 0.2f, 2});

    // Falling from 10, the right part (bottom at 9.5) reaches the gate (top at 5.1) after about 1 s.
    for (int i = 0; i < 80 && Count(journal, "Right TriggerEnter Gate") == 0; ++i) world.StepFrames(1);
    EXPECT_EQ(Count(journal, "Right TriggerEnter Gate"), 1);
    EXPECT_EQ(Count(journal, "Crate TriggerEnter Gate"), 1);
    EXPECT_EQ(Count(journal, "Left TriggerEnter Gate"), 0);
    EXPECT_EQ(Count(journal, "Crate TriggerEnter Left"), 0);  // the body's trigger vs its own parts
    EXPECT_EQ(Count(journal, "Crate TriggerEnter Crate"), 0);
    ASSERT_NE(crate.GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
    EXPECT_LT(crate.transform().position().y, 6.0f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1.5f, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Left");
    EXPECT_EQ(hit.rigidbody.Get(), crate.GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace physicstest
