// Money, score, level money and the level index stop at the ends of the int range: content
// values and old saves can push them there, and a wrapped sum would store a negative balance.
#include <climits>
#include <string>

#include "FlowFixture.h"
#include "engine/core/Saturating.h"

using flowtest::Flow;
using game::Progress;

namespace {

// The store starts with the level index at the top of the range, so one more win would overflow
// it.
class SaturationWithSave : public Flow {
protected:
    void Seed(forge::KeyValueStore& s) override { s.SetInt("Level", INT_MAX); }
};

struct MoneyCase {
    const char* name;
    int stored;
    // A plain function pointer, so a row's lambda can capture nothing; it acts on Progress through
    // static calls.
    void (*play)();
    int money;  // Progress::Money and the stored "Money" afterwards
    int levelMoney;
};

class MoneyAtTheEnds : public Flow, public ::testing::WithParamInterface<MoneyCase> {
protected:
    void Seed(forge::KeyValueStore& s) override { s.SetInt("Money", GetParam().stored); }
};

// The stored value is compared as well as Progress::Money, because a sum clamped in memory could
// still be written out wrapped.
TEST_P(MoneyAtTheEnds, StopsAtTheIntRangeAndStoresNoWrappedValue) {
    const MoneyCase& c = GetParam();
    Build();
    c.play();
    EXPECT_EQ(Progress::Money, c.money);
    EXPECT_EQ(forge::Prefs::GetInt("Money"), c.money);
    EXPECT_EQ(Progress::LevelMoney, c.levelMoney);
}

// In the second row 2147483640 + 100 passes INT_MAX by 93; unclamped, it would wrap to
// -2147483556.
const MoneyCase kMoneyCases[] = {
    {"ContentAmountTappedTwice", 0, [] { Progress::AddMoney(INT_MAX); Progress::AddMoney(INT_MAX); }, INT_MAX, 0},
    {"BigSavedBalancePlusEarnings", 2147483640, [] { Progress::AddMoney(100); }, INT_MAX, 0},
    {"BankingTheLargestLevelMoney", 30,
     [] {
         // The first Collect takes 30 + INT_MAX to the top, the second starts from a full balance.
         // Level money is back at 0 after banking even though the balance could not take it all.
         Progress::SetLevelMoney(INT_MAX);
         Progress::Collect();
         Progress::SetLevelMoney(INT_MAX);
         Progress::Collect();
     },
     INT_MAX, 0},
    {"LevelMoneyAddedPastTheTop", 0, [] { Progress::AddLevelMoney(INT_MAX); Progress::AddLevelMoney(10); }, 0, INT_MAX},
    {"SpendingPastTheBottom", -5, [] { Progress::AddMoney(INT_MIN); Progress::AddMoney(INT_MIN); }, INT_MIN, 0},
    {"OrdinarySumsUntouched", 100, [] { Progress::AddMoney(-30); Progress::AddLevelMoney(70); }, 70, 70},
};
INSTANTIATE_TEST_SUITE_P(Table, MoneyAtTheEnds, ::testing::ValuesIn(kMoneyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaturationWithSave, ScoreAndBestScoreStopAtTheTop) {
    Build();
    Progress::AddScore(INT_MAX);
    Progress::AddScore(1);
    EXPECT_EQ(Progress::Score, INT_MAX);
    EXPECT_EQ(Progress::BestScore, INT_MAX);
    // The key must match the stored spelling letter for letter, or the lookup misses the value.
    EXPECT_EQ(forge::Prefs::GetInt("BesctScore"), INT_MAX);
}

TEST_F(SaturationWithSave, AWinAtTheLastLevelIndexKeepsItAndStillMakesALevel) {
    Build(3);
    gm->MainMenu();
    gm->Win();
    EXPECT_EQ(levels->CurrentLevel, INT_MAX);
    EXPECT_EQ(forge::Prefs::GetInt("Level"), INT_MAX);
    // 2147483647 % 3 is 1, hence Level1. An index wrapped to INT_MIN would give -2, which is no
    // template.
    gm->NextLevel();
    world.Step();
    // INT_MAX modulo 3 templates.
    EXPECT_EQ(LiveLevels(), (std::vector<std::string>{"Level1"}));
}

TEST(Saturating, AddAndMultiplyAtTheEnds) {
    EXPECT_EQ(forge::SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(forge::SaturatingAdd(INT_MIN, -1), INT_MIN);
    // Opposite ends cancel to a value within the range, so nothing is clamped here.
    EXPECT_EQ(forge::SaturatingAdd(INT_MAX, INT_MIN), -1);
    EXPECT_EQ(forge::SaturatingMul(INT_MAX, 10), INT_MAX);
    EXPECT_EQ(forge::SaturatingMul(INT_MIN, 10), INT_MIN);
    // Two negative factors overflow upwards: the sign of the true product decides which end is
    // used.
    EXPECT_EQ(forge::SaturatingMul(-INT_MAX, -10), INT_MAX);
    EXPECT_EQ(forge::SaturatingMul(7, 10), 70);
}

}  // namespace
