// Bodies: gravity, impulses, sleep, kinematic switches, constraints, hand moves, collision
// contacts and the step length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <btBulletDynamicsCommon.h>

#include "ContactJournal.h"

namespace physicstest {
namespace {

constexpr float g = 9.81f;
constexpr float dt = 0.02f;

GameObject& Ball(World& world, const char* name, const Vector3& at) {
    GameObject& o = world.CreateGameObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>();
    o.AddComponent<Rigidbody>();
    return o;
}

GameObject& Floor(World& world) {
    GameObject& f = world.CreateGameObject("Floor");
    f.transform().SetPosition({0, -0.5f, 0});  // top face at y = 0
    f.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    return f;
}

TEST(Gravity, ABodyFallsAsFreeFallSays) {
    World world(StepFrames());
    GameObject& ball = Ball(world, "Ball", {0, 100, 0});
    const int steps = 50;  // 1 s
    world.StepFrames(steps);
    float t = static_cast<float>(steps) * dt;
    float fallen = 100 - ball.transform().position().y;
    // Bullet integrates velocity first, then position (semi-implicit Euler): after n steps the
    // body has fallen g dt^2 n (n+1) / 2, which is g t^2 / 2 plus g dt t / 2.
    EXPECT_NEAR(fallen, 0.5f * g * t * t, 0.5f * g * dt * t + 1e-3f);
    EXPECT_NEAR(fallen, 0.5f * g * dt * dt * steps * (steps + 1), 1e-2f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, -g * t, 1e-3f);
}

TEST(Gravity, WithGravityOffABodyStaysWhereItIs) {
    World world(StepFrames());
    GameObject& ball = Ball(world, "Ball", {1, 5, 2});
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    world.StepFrames(50);
    EXPECT_EQ(ball.transform().position(), Vector3(1, 5, 2));
    // Switched on at run time, it falls from there.
    ball.GetComponent<Rigidbody>()->SetUseGravity(true);
    world.StepFrames(10);
    EXPECT_LT(ball.transform().position().y, 4.9f);
}

struct KickCase {
    const char* name;
    float mass;
    ForceMode mode;
    float amount;
};

class UpwardKick : public ::testing::TestWithParam<KickCase> {};

// The commander's jump: an upward impulse of 3.5 on a body of mass 1 gives 3.5 m/s, which
// climbs v^2 / 2g = 0.624 m. The same climb from twice the impulse on twice the mass, and from a
// velocity change whatever the mass.
TEST_P(UpwardKick, RisesByTheExpectedHeight) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 10, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    rb.SetMass(GetParam().mass);
    rb.AddForce({0, GetParam().amount, 0}, GetParam().mode);
    EXPECT_NEAR(rb.velocity().y, 3.5f, 1e-4f);  // at once, not at the next step
    float top = 10;
    for (int i = 0; i < 60; ++i) {
        world.StepFrames(1);
        top = std::max(top, body.transform().position().y);
    }
    // Stepping in 0.02 s loses about v dt / 2 of the continuous peak.
    float peak = 3.5f * 3.5f / (2 * g);
    EXPECT_NEAR(top - 10, peak, 0.05f);
    EXPECT_LT(top - 10, peak);
}

INSTANTIATE_TEST_SUITE_P(Kicks, UpwardKick,
                         ::testing::Values(KickCase{"ImpulseOnMass1", 1, ForceMode::Impulse, 3.5f},
                                           KickCase{"ImpulseOnMass2", 2, ForceMode::Impulse, 7.0f},
                                           KickCase{"VelocityChangeOnMass5", 5, ForceMode::VelocityChange, 3.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Forces, AForceActsOverTheNextStepOnly) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 10, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetMass(2);
    rb.AddForce({10, 0, 0});  // 10 N on 2 kg for one step: 5 m/s^2 * 0.02 s
    world.StepFrames(1);
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);
    world.StepFrames(1);
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);
    rb.AddForce({0, 0, 3}, ForceMode::Acceleration);
    world.StepFrames(1);
    EXPECT_NEAR(rb.velocity().z, 0.06f, 1e-4f);
}

TEST(Sleep, ABodyAtRestFallsAsleepAndWakesWhenAsked) {
    World world(StepFrames());
    Floor(world);
    GameObject& crate = world.CreateGameObject("Crate");
    crate.transform().SetPosition({0, 2, 0});
    crate.AddComponent<BoxCollider>();
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    world.StepFrames(10);
    EXPECT_FALSE(rb.IsSleeping());  // still falling
    int steps = 10;
    while (!rb.IsSleeping() && steps < 500) {
        world.StepFrames(1);
        ++steps;
    }
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_GT(steps, 100);  // it rested for Bullet's deactivation time (2 s) first
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
    rb.AddForce({0, 5, 0}, ForceMode::Impulse);
    world.StepFrames(5);
    EXPECT_GT(crate.transform().position().y, 0.7f);
}

// Its floor switched off, a body asleep on it wakes and falls, and hears the contact end.
TEST(Sleep, ABodyAsleepOnAColliderThatLeavesWakesAndFalls) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& floor = Floor(world);
    GameObject& crate = world.CreateGameObject("Crate");
    crate.transform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<BoxCollider>();
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    crate.AddComponent<ContactLog>().journal = &journal;
    for (int i = 0; i < 400 && !rb.IsSleeping(); ++i) world.StepFrames(1);
    ASSERT_TRUE(rb.IsSleeping());
    journal.clear();
    floor.SetActive(false);
    EXPECT_EQ(journal, std::vector<std::string>{"Crate CollisionExit Floor"});
    EXPECT_FALSE(rb.IsSleeping());
    world.StepFrames(25);
    EXPECT_LT(crate.transform().position().y, -0.5f);
}

// A step walks only the bodies it was told may be awake, so every way of waking a body must
// tell it: one woken behind its back is left unsimulated, hanging where it fell asleep. Each
// case wakes a body put to sleep in mid-air, which falls from then on only if it is stepped.
struct Sleeper {
    World world{StepFrames()};
    GameObject* ball = nullptr;
    Rigidbody* rb = nullptr;
    GameObject* spare = nullptr;      // a child of the ball with a collider, switched off
    GameObject* pusher = nullptr;     // a collider without a body, moved by hand
    GameObject* kinematic = nullptr;  // a kinematic body, moved by hand
    Sleeper() {
        ball = &Ball(world, "Ball", {0, 5, 0});
        rb = ball->GetComponent<Rigidbody>();
        spare = &world.CreateGameObject("Spare");
        spare->transform().SetParent(&ball->transform(), false);
        spare->transform().SetLocalPosition({0, 0, 0.4f});
        spare->AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
        spare->SetActive(false);
        pusher = &world.CreateGameObject("Pusher");
        pusher->transform().SetPosition({5, 5, 0});
        pusher->AddComponent<BoxCollider>();
        kinematic = &Ball(world, "Kinematic", {-5, 5, 0});
        kinematic->GetComponent<Rigidbody>()->SetIsKinematic(true);
        world.StepFrames(2);
        rb->Sleep();
        world.StepFrames(5);
    }
};

struct WakeCase {
    const char* name;
    std::function<void(Sleeper&)> wake;
    int frames;  // to step after the wake
    friend void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }
};

class SleeperWoken : public ::testing::TestWithParam<WakeCase> {};

TEST_P(SleeperWoken, IsSteppedAndFalls) {
    Sleeper s;
    ASSERT_TRUE(s.rb->IsSleeping());
    ASSERT_NEAR(s.ball->transform().position().y, 5.0f, 0.05f) << "a sleeping body hangs where it fell asleep";
    GetParam().wake(s);
    const float from = s.ball->transform().position().y;
    s.world.StepFrames(GetParam().frames);
    EXPECT_FALSE(s.rb->IsSleeping());
    EXPECT_LT(s.ball->transform().position().y, from - 0.2f) << "woken, but not stepped";
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, SleeperWoken,
    ::testing::Values(
        WakeCase{"VelocitySet", [](Sleeper& s) { s.rb->SetVelocity({1, 0, 0}); }, 15},
        WakeCase{"AngularVelocitySet", [](Sleeper& s) { s.rb->SetAngularVelocity({0, 2, 0}); }, 15},
        WakeCase{"Impulse", [](Sleeper& s) { s.rb->AddForce({1, 0, 0}, ForceMode::Impulse); }, 15},
        WakeCase{"WakeUp", [](Sleeper& s) { s.rb->WakeUp(); }, 15},
        WakeCase{"ColliderEnabledOnIt", [](Sleeper& s) { s.spare->SetActive(true); }, 15},
        WakeCase{"ColliderAddedToIt", [](Sleeper& s) { s.ball->AddComponent<BoxCollider>(); }, 15},
        WakeCase{"ItsShapeResized", [](Sleeper& s) { s.ball->GetComponent<SphereCollider>()->SetRadius(0.6f); }, 15},
        WakeCase{"MovedByHand", [](Sleeper& s) { s.ball->transform().SetPosition({0, 6, 0}); }, 15},
        WakeCase{"MadeKinematicAndBack",
                 [](Sleeper& s) {
                     s.rb->SetIsKinematic(true);
                     s.world.StepFrames(1);
                     s.rb->SetIsKinematic(false);
                 },
                 15},
        WakeCase{"GravityChanged", [](Sleeper& s) { s.world.GetSystem<PhysicsWorld>().SetGravity({0, -12, 0}); }, 15},
        WakeCase{"TouchedByAColliderMovedByHand", [](Sleeper& s) { s.pusher->transform().SetPosition({0.9f, 5, 0}); }, 15},
        WakeCase{"TouchedByAKinematicBodyMovedByHand",
                 [](Sleeper& s) { s.kinematic->transform().SetPosition({-0.9f, 5, 0}); }, 15},
        WakeCase{"HitByAFallingBody", [](Sleeper& s) { Ball(s.world, "Dropped", {0, 6.5f, 0}); }, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// Contacts of bodies asleep are carried from step to step without Bullet looking at them again;
// what a listener hears must not change when they fall asleep.
struct SleepingPile {
    World world{StepFrames()};
    std::vector<std::string> journal;
    GameObject* floor;
    GameObject* crates[3];
    explicit SleepingPile(bool listenAtStart) {
        floor = &Floor(world);
        for (int i = 0; i < 3; ++i) {
            GameObject& c = world.CreateGameObject("Crate" + std::to_string(i));
            c.transform().SetPosition({0, 0.5f + static_cast<float>(i), 0});
            c.AddComponent<BoxCollider>();
            c.AddComponent<Rigidbody>();
            if (listenAtStart) c.AddComponent<ContactLog>().journal = &journal;
            crates[i] = &c;
        }
        for (int i = 0; i < 400 && !AllAsleep(); ++i) world.StepFrames(1);
    }
    bool AllAsleep() const {
        return std::all_of(std::begin(crates), std::end(crates),
                           [](GameObject* c) { return c->GetComponent<Rigidbody>()->IsSleeping(); });
    }
    size_t Contacts() { return world.GetSystem<PhysicsWorld>().ContactCount(); }
};

TEST(SleepingContacts, StaysGoOnWithTheirPointsWhileThePileSleeps) {
    SleepingPile pile(true);
    ASSERT_TRUE(pile.AllAsleep());
    const ContactLog& middle = *pile.crates[1]->GetComponent<ContactLog>();
    const size_t before = middle.collisions.size();
    pile.journal.clear();
    pile.world.StepFrames(3);
    EXPECT_EQ(Count(pile.journal, "Crate1 CollisionStay Crate0"), 3);
    EXPECT_EQ(Count(pile.journal, "Crate1 CollisionStay Crate2"), 3);
    EXPECT_EQ(Count(pile.journal, "Crate0 CollisionStay Floor"), 3);
    EXPECT_EQ(pile.journal.size(), 3u * 5u);  // each of the three contacts heard on both crates' sides, the floor's once
    ASSERT_EQ(middle.collisions.size(), before + 6);
    for (size_t k = before; k < middle.collisions.size(); ++k) {
        const Collision& c = middle.collisions[k];
        ASSERT_FALSE(c.contacts.empty());
        EXPECT_NEAR(std::abs(c.contacts[0].normal.y), 1.0f, 1e-3f);
        EXPECT_NEAR(c.point().y, c.gameObject.Get() == pile.crates[0] ? 1.0f : 2.0f, 0.05f);
        EXPECT_EQ(c.relativeVelocity, Vector3(0, 0, 0));
    }
    EXPECT_TRUE(pile.AllAsleep());
}

TEST(SleepingContacts, AListenerAddedToASleepingPileHearsItsStaysWithPoints) {
    SleepingPile pile(false);
    ASSERT_TRUE(pile.AllAsleep());
    EXPECT_EQ(pile.Contacts(), 3u);
    auto& log = pile.crates[2]->AddComponent<ContactLog>();
    log.journal = &pile.journal;
    pile.world.StepFrames(2);
    EXPECT_EQ(pile.journal, (std::vector<std::string>{"Crate2 CollisionStay Crate1", "Crate2 CollisionStay Crate1"}));
    ASSERT_EQ(log.collisions.size(), 2u);
    EXPECT_FALSE(log.collisions[1].contacts.empty());
    EXPECT_NEAR(log.collisions[1].point().y, 2.0f, 0.05f);
}

// Taking the top crate away wakes what it touched: only its own contact ends, and the rest of
// the pile keeps its contacts, asleep again or not.
TEST(SleepingContacts, LiftingTheTopCrateEndsOnlyItsContact) {
    SleepingPile pile(true);
    ASSERT_TRUE(pile.AllAsleep());
    pile.journal.clear();
    pile.crates[2]->transform().SetPosition({5, 0.5f, 0});
    pile.world.StepFrames(1);
    EXPECT_EQ(Count(pile.journal, "Crate1 CollisionExit Crate2"), 1);
    EXPECT_EQ(Count(pile.journal, "Crate2 CollisionExit Crate1"), 1);
    EXPECT_EQ(Count(pile.journal, "Crate2 CollisionEnter Floor"), 1);
    EXPECT_EQ(Count(pile.journal, "Crate1 CollisionStay Crate0"), 1);
    EXPECT_EQ(Count(pile.journal, "Crate0 CollisionStay Floor"), 1);
    pile.world.StepFrames(150);
    EXPECT_EQ(pile.Contacts(), 3u);  // floor-Crate0, Crate0-Crate1, floor-Crate2
    EXPECT_EQ(Count(pile.journal, "Crate1 CollisionExit Crate0"), 0);
}

// The floor rebuilt under a sleeping pile (a new shape, the same top face): its Bullet object
// leaves the world and comes back, and the crate on it neither leaves nor enters again.
TEST(SleepingContacts, TheFloorRebuiltUnderASleepingPileKeepsItsContact) {
    SleepingPile pile(true);
    ASSERT_TRUE(pile.AllAsleep());
    pile.journal.clear();
    pile.floor->GetComponent<BoxCollider>()->SetSize({22, 1, 22});
    pile.world.StepFrames(3);
    EXPECT_EQ(Count(pile.journal, "Crate0 CollisionStay Floor"), 3);
    EXPECT_EQ(Count(pile.journal, "Crate0 CollisionExit Floor"), 0);
    EXPECT_EQ(Count(pile.journal, "Crate0 CollisionEnter Floor"), 0);
    EXPECT_EQ(pile.Contacts(), 3u);
}

// A trigger over a sleeping body keeps hearing it; the trigger and the body both sleep.
TEST(SleepingContacts, ATriggerOverASleepingBodyKeepsHearingIt) {
    SleepingPile pile(false);
    ASSERT_TRUE(pile.AllAsleep());
    GameObject& zone = pile.world.CreateGameObject("Zone");
    zone.transform().SetPosition({0, 2.5f, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    zone.AddComponent<ContactLog>().journal = &pile.journal;
    pile.world.StepFrames(4);
    EXPECT_EQ(pile.journal, (std::vector<std::string>{"Zone TriggerEnter Crate2", "Zone TriggerStay Crate2",
                                                      "Zone TriggerStay Crate2", "Zone TriggerStay Crate2"}));
    EXPECT_TRUE(pile.AllAsleep());
}

TEST(Kinematic, SwitchingAtRunTimeStopsAndStartsTheSimulation) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 10, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    world.StepFrames(20);
    EXPECT_EQ(body.transform().position(), Vector3(0, 10, 0));
    rb.SetIsKinematic(false);
    world.StepFrames(20);
    float y = body.transform().position().y;
    EXPECT_NEAR(y, 10 - 0.5f * g * 0.4f * 0.4f, 0.1f);
    EXPECT_NEAR(rb.velocity().y, -g * 0.4f, 1e-3f);
    rb.SetIsKinematic(true);
    world.StepFrames(20);
    EXPECT_EQ(body.transform().position().y, y);
    EXPECT_EQ(rb.velocity(), Vector3(0, 0, 0));
    // Moved by its transform, a kinematic body pushes a dynamic one out of its way.
    GameObject& ball = Ball(world, "Ball", {3, 0.5f, 0});
    Floor(world);
    world.StepFrames(5);
    for (int i = 0; i < 40; ++i) {
        body.transform().SetPosition({-1.0f + 0.1f * static_cast<float>(i), 0.5f, 0});
        world.StepFrames(1);
    }
    EXPECT_GT(ball.transform().position().x, 3.5f);
}

TEST(Constraints, FrozenAxesDoNotMove) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 10, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb.AddForce({2, 0, 0}, ForceMode::VelocityChange);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    world.StepFrames(25);
    EXPECT_EQ(body.transform().position().y, 10.0f);
    EXPECT_NEAR(body.transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(rb.angularVelocity(), Vector3(0, 0, 0));
}

TEST(HandMoves, TeleportingTheTransformMovesTheBodyAndKeepsItsVelocity) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 100, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    world.StepFrames(25);
    float v = rb.velocity().y;
    body.transform().SetPosition({5, 50, 0});
    world.StepFrames(1);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().y, 50 + (v - g * dt) * dt, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, v - g * dt, 1e-3f);
}

// A body on a child of another body's object is written back after that body, whichever was
// made first, so it falls with it and not twice as fast: a chain of three bodies made from the
// bottom up, at the root and under a plain level object alike.
TEST(HandMoves, BodiesUnderOtherBodiesFallWithThemWhicheverCameFirst) {
    for (bool underLevel : {false, true}) {
        SCOPED_TRACE(underLevel ? "under a level object" : "at the root");
        World world(StepFrames());
        Transform* level = underLevel ? &world.CreateGameObject("Level").transform() : nullptr;
        GameObject& top = world.CreateGameObject("Top", level);
        top.transform().SetPosition({0, 100, 0});
        GameObject& middle = world.CreateGameObject("Middle", &top.transform());
        GameObject& bottom = world.CreateGameObject("Bottom", &middle.transform());
        // Apart, so that they never touch.
        middle.transform().SetLocalPosition({5, 0, 0});
        bottom.transform().SetLocalPosition({5, 0, 0});
        // The lowest body comes first in registration order.
        for (GameObject* o : {&bottom, &middle, &top}) {
            o->AddComponent<SphereCollider>();
            o->AddComponent<Rigidbody>();
        }
        const int steps = 50;
        world.StepFrames(steps);
        const float fallen = 0.5f * g * dt * dt * steps * (steps + 1);
        for (GameObject* o : {&top, &middle, &bottom}) EXPECT_NEAR(o->transform().position().y, 100 - fallen, 1e-2f) << o->name;
        EXPECT_NEAR(bottom.transform().position().x, 10.0f, 1e-3f);
    }
}

// A ball dropped on the floor: one enter, stays every step while it rests (no flicker), the
// normal on the ball's side points up, and lifting it away ends the contact.
TEST(CollisionContacts, ABallOnTheFloorEntersOnceStaysAndExits) {
    World world(StepFrames());
    std::vector<std::string> journal;
    GameObject& floor = Floor(world);
    floor.AddComponent<ContactLog>().journal = &journal;
    GameObject& ball = Ball(world, "Ball", {0, 2, 0});
    auto& log = ball.AddComponent<ContactLog>();
    log.journal = &journal;
    int firstEnterStep = -1;
    for (int i = 0; i < 250; ++i) {
        world.StepFrames(1);
        if (firstEnterStep < 0 && !journal.empty()) firstEnterStep = i;
    }
    EXPECT_EQ(Count(journal, "Ball CollisionEnter Floor"), 1);
    EXPECT_EQ(Count(journal, "Floor CollisionEnter Ball"), 1);
    EXPECT_EQ(Count(journal, "Ball CollisionExit Floor"), 0);
    EXPECT_EQ(Count(journal, "Ball CollisionStay Floor"), 250 - firstEnterStep - 1);
    ASSERT_FALSE(log.collisions.empty());
    const Collision& hit = log.collisions.front();
    EXPECT_EQ(hit.collider.Get(), floor.GetComponent<BoxCollider>());
    EXPECT_FALSE(hit.rigidbody);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point().y, 0.0f, 0.05f);
    // Fell 1.5 m: about 5.4 m/s downwards, so the floor comes up at the ball at that speed.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * g * 1.5f), 0.3f);
    const Collision& seenByFloor = floor.GetComponent<ContactLog>()->collisions.front();
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);

    ball.transform().SetPosition({0, 5, 0});
    world.StepFrames(1);
    EXPECT_EQ(journal.back(), "Ball CollisionExit Floor");  // the floor, made first, heard it first
    EXPECT_EQ(Count(journal, "Floor CollisionExit Ball"), 1);
}

TEST(CollisionContacts, TwoStaticSolidsReportNothing) {
    World world(StepFrames());
    std::vector<std::string> journal;
    Floor(world).AddComponent<ContactLog>().journal = &journal;
    GameObject& block = world.CreateGameObject("Block");
    block.AddComponent<BoxCollider>();
    block.AddComponent<ContactLog>().journal = &journal;
    world.StepFrames(5);
    EXPECT_TRUE(journal.empty());
}

TEST(StepLength, BulletStepsByTheCurrentFixedDeltaTime) {
    World world(StepFrames());
    GameObject& body = Ball(world, "Body", {0, 100, 0});
    Rigidbody& rb = *body.GetComponent<Rigidbody>();
    world.StepFrames(10);
    Time::SetFixedDeltaTime(0.005f);  // four physics steps a frame from now on
    world.StepFrames(10);
    EXPECT_NEAR(world.time().fixedTime, 0.4, 1e-5);
    EXPECT_NEAR(rb.velocity().y, -g * 0.4f, 1e-3f);
}

TEST(Lifetime, InactiveObjectsAreNotInTheBulletWorldAndLeaveNothingBehind) {
    World world(StepFrames());
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    GameObject& bullet = world.CreateGameObject("Bullet");
    auto& s = bullet.AddComponent<SphereCollider>();
    s.SetIsTrigger(true);
    s.SetRadius(0.1f);
    bullet.SetActive(false);
    std::vector<GameObject*> pool;
    for (int i = 0; i < 200; ++i) pool.push_back(&world.Instantiate(bullet, Vector3(0, 0, 0), IdentityRotation()));
    world.StepFrames(2);
    EXPECT_EQ(physics.ColliderCount(), 0u);
    EXPECT_EQ(physics.bulletWorld().getNumCollisionObjects(), 0);
    pool[7]->SetActive(true);
    world.StepFrames(1);
    EXPECT_EQ(physics.bulletWorld().getNumCollisionObjects(), 1);
    // The copy took the template's values, and acts on them.
    auto* copy = pool[7]->GetComponent<SphereCollider>();
    EXPECT_TRUE(copy->isTrigger());
    EXPECT_EQ(copy->radius(), 0.1f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
    GameObject& body = Ball(world, "Body", {0, 5, 0});
    world.StepFrames(1);
    EXPECT_EQ(physics.bulletWorld().getNumCollisionObjects(), 2);
    for (GameObject* g : pool) world.Destroy(*g);
    world.Destroy(body);
    world.StepFrames(1);
    EXPECT_EQ(physics.ColliderCount(), 0u);
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.bulletWorld().getNumCollisionObjects(), 0);
    EXPECT_TRUE(world.AuditLeftovers().empty());
}

// The same scene played twice gives the same poses, contacts and state hash.
TEST(Determinism, TheSameSceneGivesTheSameGame) {
    auto play = [] {
        World world(StepFrames());
        std::vector<std::string> journal;
        Floor(world);
        for (int i = 0; i < 12; ++i) {
            GameObject& b = Ball(world, ("Ball" + std::to_string(i)).c_str(),
                                 {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
            b.AddComponent<ContactLog>().journal = &journal;
        }
        world.StepFrames(150);
        return std::make_pair(world.StateHash(), journal);
    };
    auto first = play();
    auto second = play();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_FALSE(first.second.empty());
}

}  // namespace
}  // namespace physicstest
