/*
 * Drives the score, money and level displays and the buttons in small worlds and reads back the
 * label text and counters. Progress values are static: a test changes them through Progress and
 * expects a subscribed label to follow at once, while values read at start need one world step.
 * Level numbers and button effects are driven through GameManager calls instead, so those tests
 * must walk the game through menu, start and win in order.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/World.h"
#include "engine/store/SavedValues.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSystemManager.h"
#include "game/core/Progress.h"
#include "game/ui/IndependentButton.h"
#include "game/ui/LevelProgressUI.h"
#include "game/ui/NumbersSystem.h"
#include "game/ui/Score_MoneyUI.h"
#include "game/ui/ShowScore.h"

using game::NumbersSystem;

namespace {
// A click action is stored as a component and a method name, so Count can only be reached through
// the name that Reflect registers. The string there and the one given to OnClickAction.Add must
// stay equal.
struct Counter : forge::Component {
    int clicks = 0;
    void Count() { ++clicks; }
    template <class V>
    void Reflect(V& v) {
        v.Method("Count", &Counter::Count);
    }
};
}  // namespace
using game::Progress;
using game::ScoreType;

namespace {

TEST(NumbersSystem, ShortTexts) {
    struct Case {
        int value;
        const char* text;
    };
    // Values are cut, not rounded: 1999 / 1000 gives "1K", and 999999 stays "999K" rather than
    // becoming "1M". The largest int gives 2147483647 / 1000000 = 2147. Negative values get no
    // suffix, however large.
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1K"}, Case{1999, "1K"}, Case{999999, "999K"},
                   Case{1000000, "1M"}, Case{2147483647, "2147M"}, Case{-5000, "-5000"}}) {
        EXPECT_EQ(NumbersSystem::GetVisualNumber(c.value), c.text) << c.value;
    }
    EXPECT_EQ(NumbersSystem::GetVisualNumber(1999.5f), "1K");
    // The fraction is dropped towards zero, so no minus sign is left over.
    EXPECT_EQ(NumbersSystem::GetVisualNumber(-0.9f), "0");
    EXPECT_EQ(NumbersSystem::GetVisualNumber(1e20f), "2147M") << "held at the int's end, not overflowed";
}

// The object is inactive while its components are added and set, so the display first wakes with
// its type and flags in place. Adding them to an active object would start the display with its
// default settings.
forge::Text& MoneyDisplay(forge::World& w, ScoreType type, bool getAtStart = true, bool activeOnAction = false) {
    forge::GameObject& g = w.CreateGameObject("display");
    g.SetActive(false);
    auto& text = g.AddComponent<forge::Text>();
    auto& d = g.AddComponent<game::Score_MoneyUI>();
    d.type = type;
    d.GetValueAtStart = getAtStart;
    d.ActiveOnAction = activeOnAction;
    g.SetActive(true);
    return text;
}

TEST(ScoreMoneyUI, ShowsTheLoadedValueAfterAFrameAndEveryChangeAtOnce) {
    forge::World w;
    // Set before any display exists, so no event can carry the 42; the label has to read it for
    // itself.
    Progress::Money = 42;
    forge::Text& money = MoneyDisplay(w, ScoreType::Money);
    forge::Text& level = MoneyDisplay(w, ScoreType::LevelMoney);
    forge::Text& diamond = MoneyDisplay(w, ScoreType::Diamond);
    EXPECT_EQ(money.text, "") << "blank until the end of the frame";
    w.Step();
    EXPECT_EQ(money.text, "42");
    Progress::AddMoney(1000);
    EXPECT_EQ(money.text, "1042") << "plain decimal, no K";
    Progress::SetLevelMoney(120);
    EXPECT_EQ(level.text, "120");
    // Collecting moves the level's 120 into the total: 1042 + 120 = 1162. The level label keeps
    // its last text although the value behind it is now 0.
    Progress::Collect();
    EXPECT_EQ(level.text, "120") << "no level-money event when it returns to 0";
    EXPECT_EQ(money.text, "1162");
    // The money events do not reach a label of another type, and its read at start writes nothing.
    EXPECT_EQ(diamond.text, "");
}

TEST(ScoreMoneyUI, ActiveOnActionAndMissingText) {
    forge::World w;
    // With the read at start switched off, only an event could fill this label, so an empty text
    // proves that none reached it.
    forge::Text& shown = MoneyDisplay(w, ScoreType::AddedMoney, false, true);
    w.Step();
    shown.gameObject().SetActive(false);
    Progress::AddMoney(-3);
    // Its handlers stayed subscribed while active; being hidden, it missed this change.
    EXPECT_EQ(shown.text, "");

    // This object is active from the start, so the check for a Text runs inside AddComponent. The
    // log line and the switched-off object are therefore there without a step.
    forge::GameObject& bare = w.CreateGameObject("bare");
    bare.AddComponent<game::Score_MoneyUI>();
    EXPECT_TRUE(w.Logs().Contains("No Text Component Found"));
    EXPECT_FALSE(bare.activeSelf());
}

TEST(ShowScore, RandomNumbersReachTheTopOfTheIntRange) {
    forge::World w;
    forge::GameObject& g = w.CreateGameObject("label");
    g.SetActive(false);
    auto& mesh = g.AddComponent<forge::TextMesh>();
    auto& s = g.AddComponent<game::ShowScore>();
    s._Text = &mesh;
    s.ShowAtStart = true;
    s.RandomNumber = true;
    s.MinNumber = 2147483646;
    // The maximum itself can be drawn. A draw that computed MaxNumber + 1 as its upper end would
    // overflow here.
    s.MaxNumber = 2147483647;  // one past it is outside the range
    std::set<std::string> seen;
    // Each activation draws a new number and writes it before SetActive returns. With even draws,
    // the chance that 60 rounds miss one of the two values is about 2 in 2^60.
    for (int i = 0; i < 60; ++i) {
        g.SetActive(true);
        seen.insert(mesh.text);
        g.SetActive(false);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"+2147483646$", "+2147483647$"}));
}

TEST(ShowScore, NumbersStringsAndColours) {
    forge::World w;
    forge::GameObject& g = w.CreateGameObject("label");
    g.SetActive(false);
    auto& mesh = g.AddComponent<forge::TextMesh>();
    auto& s = g.AddComponent<game::ShowScore>();
    s._Text = &mesh;
    s.ShowAtStart = true;
    s.RandomNumber = true;
    s.MinNumber = 1;
    s.MaxNumber = 3;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        g.SetActive(true);
        seen.insert(mesh.text);
        g.SetActive(false);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"+1$", "+2$", "+3$"}));
    s.RandomNumber = false;
    g.SetActive(true);
    EXPECT_EQ(mesh.text, "+1$");

    // A string is shown as given, without the "+" and "$" that are put around numbers.
    s.SetString("-1", forge::Color::Red());
    EXPECT_EQ(mesh.text, "-1");
    EXPECT_EQ(mesh.color, forge::Color::Red());
    s.RandomColors = true;
    // Between black and white every mix has equal channels, so r == g holds for any random point.
    // The red left by the previous call would fail the test.
    s.InitColor = {0, 0, 0, 1};
    s.Sec_Color = {1, 1, 1, 1};
    s.SetString("LV 2");
    EXPECT_EQ(mesh.color.r, mesh.color.g) << "a point between the two colours";
}

TEST(LevelProgressUI, ShowsTheLevelAndTheNextAtTheMainMenu) {
    forge::World w;
    auto& gm = w.CreateGameObject("gm").AddComponent<game::GameManager>();
    auto& levels = w.CreateGameObject("levels").AddComponent<game::LevelSystemManager>();
    levels.CurrentDistance = 250;
    forge::GameObject& ui = w.CreateGameObject("ui");
    auto& current = w.CreateGameObject("cur", &ui.transform()).AddComponent<forge::Text>();
    auto& next = w.CreateGameObject("next", &ui.transform()).AddComponent<forge::Text>();
    auto& slider = w.CreateGameObject("slider", &ui.transform()).AddComponent<forge::Slider>();
    auto& display = ui.AddComponent<game::LevelProgressUI>();
    display.CurrentLevel = &current;
    display.NextLevel = &next;
    display.Player_LevelSlide = &slider;
    // The labels are filled during this call, with no step, so the references above must be set
    // before it.
    gm.MainMenu();
    EXPECT_EQ(current.text, "1");
    EXPECT_EQ(next.text, "2");
    gm.StartGame();
    gm.Win();
    EXPECT_EQ(current.text, "1") << "numbers change at the next main menu, not at the win";
    gm.NextLevel();
    EXPECT_EQ(current.text, "2");
    w.Step();
    // The slider's range comes from the level manager's CurrentDistance, here 250, and is checked
    // after a frame has run.
    EXPECT_FLOAT_EQ(slider.maxValue(), 250);
}

TEST(IndependentButton, CollectNextLevelAndNone) {
    forge::World w;
    auto& gm = w.CreateGameObject("gm").AddComponent<game::GameManager>();
    auto& levels = w.CreateGameObject("levels").AddComponent<game::LevelSystemManager>();
    (void)levels;
    auto& progress = w.CreateGameObject("progress").AddComponent<Progress>();
    (void)progress;
    auto& counter = w.CreateGameObject("counter").AddComponent<Counter>();
    // Every button made here reports to the same counter, so clicks adds up over the whole test.
    // The world owns the buttons, which keeps the returned reference valid after the lambda ends.
    auto make = [&](game::ButtonType type) -> game::IndependentButton& {
        auto& b = w.CreateGameObject("button").AddComponent<game::IndependentButton>();
        b.type = type;
        b.OnClickAction.Add(counter, "Count");
        return b;
    };
    gm.MainMenu();
    gm.StartGame();
    Progress::SetLevelMoney(50);
    gm.Win();
    make(game::ButtonType::Collect).OnClick();
    EXPECT_EQ(Progress::Money, 50);
    EXPECT_EQ(Progress::LevelMoney, 0);
    // The button's own effect does not replace its click action; both run on one click.
    EXPECT_EQ(counter.clicks, 1);
    make(game::ButtonType::NextLevel).OnClick();
    EXPECT_TRUE(w.Logs().Contains("NextLevel"));
    EXPECT_FALSE(gm.isWin);
    EXPECT_EQ(counter.clicks, 2);
    // A button of type None runs its click action alone, so the count rises while the money stays
    // at 50.
    make(game::ButtonType::None).OnClick();
    EXPECT_EQ(counter.clicks, 3);
    EXPECT_EQ(Progress::Money, 50);
}

}  // namespace
