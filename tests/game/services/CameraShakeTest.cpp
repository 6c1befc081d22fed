// The camera shake: its parameters, its damping curve, and a shake played frame by frame that
// swings to and fro, dies away and ends at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "game/services/CameraShake.h"

namespace {

using game::CameraShake;
using Properties = game::CameraShake::Properties;
using forge::Vector3;

TEST(ShakeProperties, SpeedIsTheTopSpeedAndPercentagesAreClamped) {
    Properties p(30, 2, 15, 0.8f, 1.5f, -0.2f, 0.4f);
    EXPECT_EQ(p.angle, 30);
    EXPECT_EQ(p.strength, 2);
    EXPECT_EQ(p.maxSpeed, 15);
    EXPECT_EQ(p.minSpeed, 0);
    EXPECT_EQ(p.duration, 0.8f);
    EXPECT_EQ(p.noisePercent, 1);
    EXPECT_EQ(p.dampingPercent, 0);
    EXPECT_EQ(p.rotationPercent, 0.4f);
}

TEST(ShakeDamping, FallsFromOneToZeroSoonerWithMoreDamping) {
    struct Case {
        float completion, dampingPercent, expected;
    };
    for (Case c : std::vector<Case>{{0, 0.5f, 1},
                                    {1, 0.5f, 0},
                                    {1.7f, 0.5f, 0},     // past the end stays at rest
                                    {-0.3f, 0.5f, 1},    // before the start: full swing
                                    {0.5f, 0, 0.421875f},  // (1 - 0.5^2)^3
                                    {0.5f, 1, std::pow(1 - std::pow(0.5f, 0.25f), 3.0f)},
                                    {0.5f, 3, std::pow(1 - std::pow(0.5f, 0.25f), 3.0f)}}) {
        SCOPED_TRACE(testing::Message() << c.completion << " " << c.dampingPercent);
        EXPECT_NEAR(CameraShake::Damping(c.completion, c.dampingPercent), c.expected, 1e-6f);
    }
}

class Shake : public ::testing::Test {
protected:
    // One frame played first, so a shake started now has that frame's time to move in.
    Shake() : shake(world.CreateGameObject("Pivot").AddComponent<CameraShake>()) { world.Step(); }

    // Plays until the shake ends (at most a minute), noting the distance from rest every frame.
    std::vector<float> PlayOut() {
        std::vector<float> distances;
        for (int i = 0; i < 3600 && shake.IsShaking(); ++i) {
            distances.push_back(glm::length(shake.transform().localPosition()));
            world.Step();
        }
        return distances;
    }
    float MaxIn(const std::vector<float>& d, size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to && i < d.size(); ++i) m = std::max(m, d[i]);
        return m;
    }

    forge::World world;
    CameraShake& shake;
};

TEST_F(Shake, SwingsFromSideToSideDiesAwayAndEndsAtRest) {
    const float duration = 1;
    shake.StartShake(Properties(30, 1, 25, duration, 0.3f, 0.5f, 0.5f));
    ASSERT_TRUE(shake.IsShaking());
    std::vector<float> d = PlayOut();
    EXPECT_FALSE(shake.IsShaking());
    // It ends soon after its duration (the way back to rest is short by then).
    EXPECT_GE(d.size(), 60u);
    EXPECT_LT(d.size(), 90u);
    EXPECT_EQ(shake.transform().localPosition(), Vector3(0));
    EXPECT_LT(forge::Angle(shake.transform().localRotation(), forge::IdentityRotation()), 1e-3f);
    // Damped: the swing of the last quarter is far smaller than that of the first.
    const float early = MaxIn(d, 0, 15), late = MaxIn(d, 45, 60);
    EXPECT_GT(early, 0.5f);
    EXPECT_LE(early, 1.0f + 1e-5f);  // never beyond its strength
    EXPECT_LT(late, early * 0.3f);
}

TEST_F(Shake, FirstSwingHeadsAlongTheAngleAndTheNextOneBack) {
    // No noise: each swing heads exactly opposite to the last.
    shake.StartShake(Properties(30, 2, 20, 3, 0, 0, 0));
    std::vector<Vector3> positions;
    for (int i = 0; i < 30 && shake.IsShaking(); ++i) {
        positions.push_back(shake.transform().localPosition());
        world.Step();
    }
    ASSERT_FALSE(positions.empty());
    const Vector3 first = positions.front();
    EXPECT_NEAR(std::atan2(first.y, first.x) * 180 / 3.14159265f, 30, 0.01f);
    EXPECT_EQ(first.z, 0);
    // The far end of the first swing is about the full strength away; later it comes back
    // through the origin towards 210°.
    bool crossedBack = false;
    for (const Vector3& p : positions)
        if (glm::dot(p, first) < 0) {
            crossedBack = true;
            EXPECT_NEAR(std::atan2(p.y, p.x) * 180 / 3.14159265f, -150, 0.5f);
        }
    EXPECT_TRUE(crossedBack);
    // With no rotation share the object never tilts.
    EXPECT_EQ(shake.transform().localRotation(), forge::IdentityRotation());
}

TEST_F(Shake, TiltStaysWithinTheLargestAngle) {
    shake.StartShake(Properties(90, 1, 30, 1, 0.5f, 0.2f, 0.6f));
    float largest = 0;
    for (int i = 0; i < 600 && shake.IsShaking(); ++i) {
        largest = std::max(largest, forge::Angle(shake.transform().localRotation(), forge::IdentityRotation()));
        world.Step();
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, CameraShake::maxAngle * 0.6f + 0.01f);
}

TEST_F(Shake, ANewShakeReplacesTheRunningOneAndStartsFromWhereTheObjectIs) {
    shake.StartShake(Properties(0, 1, 10, 2, 0.2f, 0.5f, 0.3f));
    world.StepFrames(5);
    Vector3 midway = shake.transform().localPosition();
    ASSERT_GT(glm::length(midway), 0.1f);
    shake.StartShake(Properties(90, 0.5f, 10, 0.5f, 0.2f, 0.5f, 0.3f));
    EXPECT_EQ(shake.RunningRoutineCount(), 1u);
    // The first frame of the new shake moves on from the old one's position, not from rest.
    EXPECT_LT(glm::length(shake.transform().localPosition() - midway), 10 * (1.0f / 60) + 1e-4f);
    std::vector<float> d = PlayOut();
    EXPECT_LT(d.size(), 60u);
    EXPECT_EQ(shake.transform().localPosition(), Vector3(0));
}

TEST_F(Shake, NeverMovesFasterThanItsTopSpeedEvenOnTheWayBackToRest) {
    // The second shake is over long before its first swing arrives: it must still travel
    // back rather than jump.
    for (Properties p : {Properties(60, 1.5f, 12, 1, 0.4f, 0.5f, 0.3f), Properties(0, 1, 5, 0.05f, 0, 0, 0)}) {
        SCOPED_TRACE(p.duration);
        shake.StartShake(p);
        Vector3 last = shake.transform().localPosition();
        int frames = 0;
        for (; frames < 600 && shake.IsShaking(); ++frames) {
            world.Step();
            Vector3 now = shake.transform().localPosition();
            EXPECT_LE(glm::length(now - last), p.maxSpeed / 60 + 1e-4f) << "frame " << frames;
            last = now;
        }
        EXPECT_FALSE(shake.IsShaking());
        EXPECT_EQ(last, Vector3(0));
    }
}

TEST_F(Shake, AlwaysEndsAtRestSoonAfterItsDuration) {
    // Strong damping shrinks the swings fastest, so a late swing starts far from its small
    // waypoint; it must still arrive in time.
    for (Properties p : {Properties(0, 1, 25, 1, 0.3f, 0.5f, 0.5f), Properties(120, 3, 8, 0.4f, 1, 1, 1),
                         Properties(200, 0.2f, 40, 2, 0.8f, 0.9f, 0.2f), Properties(10, 2, 60, 0.7f, 0, 1, 0),
                         Properties(300, 5, 20, 3, 0.5f, 0.1f, 0.7f)}) {
        SCOPED_TRACE(testing::Message() << p.angle << " " << p.strength << " " << p.maxSpeed);
        shake.StartShake(p);
        std::vector<float> d = PlayOut();
        // The longest a last swing and the way back can take at the slowest speed.
        const float bound = p.duration + 2 * (2 * p.strength) / (0.1f * p.maxSpeed) + 0.1f;
        EXPECT_LE(d.size() / 60.0f, bound);
        EXPECT_FALSE(shake.IsShaking());
        EXPECT_EQ(shake.transform().localPosition(), Vector3(0));
    }
}

TEST_F(Shake, WithoutStrengthOrDurationItEndsAtOnce) {
    for (Properties p : {Properties(0, 0, 10, 1, 0, 0, 0), Properties(0, 1, 10, 0, 0, 0, 0)}) {
        shake.StartShake(p);
        world.StepFrames(2);
        EXPECT_FALSE(shake.IsShaking());
        EXPECT_EQ(shake.transform().localPosition(), Vector3(0));
    }
}

TEST_F(Shake, DeactivatedMidShakeTheObjectIsPutBackAtRest) {
    shake.StartShake(Properties(45, 1, 10, 2, 0, 0, 1));
    world.StepFrames(4);
    ASSERT_GT(glm::length(shake.transform().localPosition()), 0.1f);
    shake.gameObject().SetActive(false);
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(shake.transform().localPosition(), Vector3(0));
    EXPECT_EQ(shake.transform().localRotation(), forge::IdentityRotation());
}

}  // namespace
