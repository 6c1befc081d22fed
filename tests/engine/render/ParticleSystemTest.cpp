/*
 * Checks emission, lifetime, motion and drawing of a ParticleSystem inside a World stepped by
 * hand. A test sets the fields, starts emission with Play or puts particles out at once with Emit,
 * and then steps the world and counts or inspects what is alive. Positions read before any step
 * are the spawn positions. Disabling the object clears its particles, and enabling it starts it
 * again if playOnAwake is set.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"

using namespace forge;

namespace {

// Headless frames are 1/60 s; every count below follows from that.
class Particles : public ::testing::Test {
protected:
    World world;
    // Playing on awake is off unless asked for, so emission begins where the test says. A lifetime
    // of 10 s outlasts the steps taken here, so counts don't drop unless a test shortens it.
    ParticleSystem& Make(bool playOnAwake = false) {
        GameObject& g = world.CreateGameObject("Effect");
        auto& ps = g.AddComponent<ParticleSystem>();
        ps.playOnAwake = playOnAwake;
        ps.startLifetime = {10, 10};
        return ps;
    }
};

TEST_F(Particles, RateOverTimeEmitsThatManyPerSecond) {
    struct Case {
        float rate;
        float seconds;
        int expected;
    };
    // Most rates give a fraction per frame: 10/s is a sixth of a particle every 1/60 s. The
    // fractions have to add up across frames to reach the full count, whereas rounding each frame
    // would give none.
    for (Case c : {Case{10, 1, 10}, Case{150, 1, 150}, Case{3, 2, 6}, Case{30, 0.5f, 15}, Case{0, 2, 0}}) {
        ParticleSystem& ps = Make();
        ps.emissionRate = c.rate;
        ps.Play();
        world.StepSeconds(c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
        // The cases share one world, so the finished effect is switched off before the next one
        // runs.
        ps.gameObject().SetActive(false);
    }
}

TEST_F(Particles, BurstsFireOncePerCycle) {
    ParticleSystem& ps = Make();
    ps.emissionRate = 0;
    ps.duration = 1;
    ps.bursts = {{0.0f, 20}, {0.5f, 5}};
    ps.Play();
    world.Step();
    EXPECT_EQ(ps.particleCount(), 20);
    // The clock is now at about 0.517 s, just past the second burst: 20 + 5.
    world.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), 25);
    // At about 0.967 s the first cycle is still running, and neither burst may fire twice.
    world.StepSeconds(0.45f);
    EXPECT_EQ(ps.particleCount(), 25);
    world.StepSeconds(0.1f);  // the next cycle's first burst
    // At about 1.067 s the second cycle has begun and its burst at 0 adds 20. The one at 0.5 isn't
    // due yet.
    EXPECT_EQ(ps.particleCount(), 45);
}

TEST_F(Particles, AOneShotStopsEmittingAfterItsDurationAndStopsPlayingWhenEmpty) {
    ParticleSystem& ps = Make();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.emissionRate = 20;
    ps.startLifetime = {0.3f, 0.3f};
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    world.StepSeconds(0.5f);
    EXPECT_FALSE(ps.isEmitting());
    // A one-shot counts as playing until its last particle dies, while isEmitting ends with the
    // duration.
    EXPECT_TRUE(ps.isPlaying());  // particles are still out
    EXPECT_GT(ps.particleCount(), 0);
    // Particles emitted up to 0.5 s live for 0.3 s, so the last is gone by about 0.8 s and this
    // step reaches 0.9 s.
    world.StepSeconds(0.4f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, StopKeepsLiveParticlesClearRemovesThem) {
    ParticleSystem& ps = Make();
    ps.emissionRate = 60;
    ps.Play();
    world.StepSeconds(0.5f);
    int out = ps.particleCount();
    ASSERT_GT(out, 20);
    ps.Stop();
    // Unlike a one-shot running out, Stop ends isPlaying at once, even with particles still out.
    EXPECT_FALSE(ps.isPlaying());
    world.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), out);  // none new, none dead yet (lifetime 10 s)
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, PlayOnAwakePlaysEachTimeTheObjectIsEnabledAndDisablingClears) {
    ParticleSystem& ps = Make(true);
    ps.emissionRate = 0;
    ps.bursts = {{0, 12}};
    // Switched off and on again, the way a pooled effect is reused.
    ps.gameObject().SetActive(false);
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    world.Step();
    EXPECT_EQ(ps.particleCount(), 12);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.gameObject().SetActive(true);
    world.Step();
    // Again 12 and not 24: the old particles went when the object was disabled, and the cycle
    // restarted from 0, so the burst fired anew.
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
    ParticleSystem& ps = Make();
    ps.maxParticles = 50;
    ps.emissionRate = 1000;
    ps.Play();
    world.StepSeconds(1);
    // The rate asks for 1000 in this second and none die in that time, so the cap alone sets the
    // count.
    EXPECT_EQ(ps.particleCount(), 50);
}

TEST_F(Particles, GravitySpeedAndTimeScaleMoveParticles) {
    ParticleSystem& ps = Make();
    ps.emissionRate = 0;
    ps.startSpeed = {0, 0};
    ps.gravityModifier = 1;
    // With no radius and no speed the particle starts at the origin, so its y is the distance
    // fallen.
    ps.shapeRadius = 0;
    // Emit works without Play, and with a zero rate no other particle joins this one.
    ps.Emit(1);
    world.StepSeconds(1);
    ASSERT_EQ(ps.particleCount(), 1);
    // Fallen about g/2 t² (a frame-stepped integration falls a little further).
    EXPECT_NEAR(ps.Particles()[0].position.y, -4.9f, 0.2f);
    Vector3 before = ps.Particles()[0].position;
    world.time().timeScale = 0;
    world.StepSeconds(1);
    // A time scale of 0 freezes the particles, so exact equality is right here.
    EXPECT_EQ(ps.Particles()[0].position, before);
}

TEST_F(Particles, ConeEmitsUpwardsWithinItsAngleFromTheObjectsPlace) {
    ParticleSystem& ps = Make();
    ps.gameObject().transform().SetPosition({3, 1, -2});
    ps.shape = ParticleShape::Cone;
    ps.shapeAngle = 30;
    ps.shapeRadius = 0.5f;
    // A fixed nonzero speed keeps the velocity safe to normalize.
    ps.startSpeed = {2, 2};
    ps.Emit(200);
    for (const Particle& p : ps.Particles()) {
        Vector3 d = glm::normalize(p.velocity);
        // The cone opens along +y, so a direction within 30° of it has a y of at least cos 30°,
        // about 0.866.
        EXPECT_GE(d.y, std::cos(glm::radians(30.0f)) - 1e-4f);
        EXPECT_LE(glm::distance(p.position, Vector3(3, 1, -2)), 0.5f + 1e-4f);
    }
}

TEST_F(Particles, SphereEmitsOutwardsInEveryDirection) {
    ParticleSystem& ps = Make();
    ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 1;
    ps.Emit(400);
    int below = 0, above = 0;
    for (const Particle& p : ps.Particles()) {
        EXPECT_LE(glm::length(p.position), 1.0f + 1e-4f);
        (p.velocity.y < 0 ? below : above)++;
    }
    // An even spread puts about 200 of the 400 in each half; 120 leaves wide room for chance.
    EXPECT_GT(below, 120);
    EXPECT_GT(above, 120);
}

TEST(ParticleDeterminism, TheSameRunGivesTheSameParticlesAndLeavesTheGameRandomAlone) {
    auto run = [](std::vector<Vector3>& out, uint64_t& nextGameRandom) {
        World world;
        auto& ps = world.CreateGameObject("Effect").AddComponent<ParticleSystem>();
        ps.emissionRate = 40;
        ps.shape = ParticleShape::Sphere;
        world.StepSeconds(1);
        for (const Particle& p : ps.Particles()) out.push_back(p.position);
        // Taken after the particles have run, so any draw they made from the world's random would
        // shift this value.
        nextGameRandom = world.random().Next();
    };
    std::vector<Vector3> a, b;
    uint64_t ra = 0, rb = 0;
    run(a, ra);
    run(b, rb);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    World fresh;
    // A world that never had particles must give the same next number, which shows that the effect
    // draws from a source of its own.
    EXPECT_EQ(ra, fresh.random().Next());
}

TEST_F(Particles, DrawsOneCameraFacingQuadPerParticleInTheStartColour) {
    ParticleSystem& ps = Make();
    ps.startColor = Color(1, 0.8f, 0.2f, 1);
    // Fading would change the alpha, and the colours below are compared exactly.
    ps.fadeOut = false;
    ps.startSize = {0.4f, 0.4f};
    ps.Emit(3);
    DrawList list;
    ViewInfo view;
    view.right = {0, 0, 1};
    view.up = {0, 1, 0};
    ps.Collect(view, list);
    ASSERT_EQ(list.transparent.size(), 1u);
    // Three particles at six vertices each, drawn as a single item.
    EXPECT_EQ(list.transparent[0].vertexCount, 18u);
    for (const ColorVertex& v : list.vertices) {
        EXPECT_EQ(v.color, ps.startColor);
    }
    // The first quad is 0.4 wide along the view's right axis.
    Vector3 width = list.vertices[1].position - list.vertices[0].position;
    // The view's right axis is z here, so a quad that ignored the camera and spread along x would
    // fail.
    EXPECT_NEAR(width.z, 0.4f, 1e-5f);
    EXPECT_NEAR(width.x, 0.0f, 1e-5f);
}

}  // namespace
