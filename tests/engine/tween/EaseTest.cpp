/*
 * Checks the easing curves in two ways: by properties that hold for whole groups of them, and by
 * sample values worked out from their formulas. The property tests loop over the enum's own table
 * of names and values, so a newly added curve is covered without being listed, and they pick
 * groups by parts of the name. The sample and name tests use fixed lists. Each failure message
 * carries the curve's name, since one loop covers many.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using forge::Ease;
using forge::EaseValue;

namespace {

const forge::EnumInfo& Eases() { return forge::EnumInfoOf<Ease>(); }

TEST(Ease, EveryNamedCurveStartsAtZeroAndEndsAtOneExactly) {
    // The exact count also keeps the loop below from passing on an empty table; adding or removing
    // a curve means changing it.
    ASSERT_EQ(Eases().values.size(), 31u);
    for (const auto& [name, value] : Eases().values) {
        Ease e = static_cast<Ease>(value);
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << name;
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << name;
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << name;  // before the start and past the end hold
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << name;
        // Close to the ends the curve is close to them too: no curve jumps at an end.
        EXPECT_NEAR(EaseValue(e, 1e-5f), 0.0f, 0.01f) << name;
        EXPECT_NEAR(EaseValue(e, 1 - 1e-5f), 1.0f, 0.01f) << name;
        EXPECT_FALSE(std::isnan(EaseValue(e, 0.5f))) << name;
    }
}

TEST(Ease, InOutCurvesPassTheMiddleAtOneHalf) {
    for (const auto& [name, value] : Eases().values) {
        // With position 0, rfind can match only at the start, so this keeps names that begin with
        // InOut.
        if (name.rfind("InOut", 0) != 0) continue;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(value), 0.5f), 0.5f, 1e-3f) << name;
    }
}

TEST(Ease, OnlyBackAndElasticCurvesLeaveTheUnitRange) {
    for (const auto& [name, value] : Eases().values) {
        bool overshoots = name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
        // Starting from the unit range itself means a curve that stays inside leaves both
        // untouched. OutBack at i = 500 gives about 1.0877, which raises high.
        float low = 0, high = 1;
        for (int i = 1; i < 1000; ++i) {
            float v = EaseValue(static_cast<Ease>(value), i / 1000.0f);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        bool left = low < -1e-4f || high > 1.0f + 1e-4f;
        // Equality checks both directions: a Back or Elastic curve that never leaves the range
        // fails too. The 1e-4 slack above absorbs float rounding.
        EXPECT_EQ(left, overshoots) << name << " range " << low << " .. " << high;
    }
}

struct Sample {
    Ease ease;
    float t;
    float expected;
};

class EaseSampleTest : public ::testing::TestWithParam<Sample> {};

TEST_P(EaseSampleTest, MatchesTheCurvesFormula) {
    const Sample& s = GetParam();
    EXPECT_NEAR(EaseValue(s.ease, s.t), s.expected, 1e-4f) << Eases().NameOf(static_cast<int>(s.ease));
}

const float kHalfPi = 1.5707963f;

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseSampleTest,
    ::testing::Values(Sample{Ease::Linear, 0.3f, 0.3f}, Sample{Ease::InQuad, 0.5f, 0.25f},
                      Sample{Ease::OutQuad, 0.5f, 0.75f}, Sample{Ease::InOutQuad, 0.25f, 0.125f},
                      Sample{Ease::InCubic, 0.5f, 0.125f}, Sample{Ease::OutCubic, 0.5f, 0.875f},
                      Sample{Ease::InOutCubic, 0.25f, 0.0625f},
                      Sample{Ease::InSine, 0.5f, 1 - std::cos(0.5f * kHalfPi)},
                      Sample{Ease::OutSine, 0.5f, std::sin(0.5f * kHalfPi)}, Sample{Ease::InOutSine, 0.25f, 0.1464466f},
                      Sample{Ease::InExpo, 0.5f, 0.03125f}, Sample{Ease::OutExpo, 0.5f, 0.96875f},
                      Sample{Ease::OutBounce, 1 / 2.75f, 1.0f}, Sample{Ease::OutBounce, 0.5f, 0.765625f},
                      // Back with the usual overshoot constant 1.70158: OutBack peaks about 10% past 1.
                      Sample{Ease::OutBack, 0.5f, 1.0876975f}, Sample{Ease::InBack, 0.5f, -0.0876975f}));

TEST(Ease, NamesAreTheOnesDataUses) {
    for (const char* name : {"Linear", "OutBack", "InBack", "InOutBack", "InQuad", "OutQuad", "InOutQuad", "InCubic",
                             "OutCubic", "InOutCubic", "InSine", "OutSine", "InOutSine", "OutBounce", "OutElastic",
                             "InExpo", "OutExpo"}) {
        int value = -1;
        // Looks the name up and then turns the value back into text, so both directions of the
        // table must agree on the spelling.
        EXPECT_TRUE(Eases().ValueOf(name, value)) << name;
        EXPECT_STREQ(Eases().NameOf(value), name);
    }
}

}  // namespace
