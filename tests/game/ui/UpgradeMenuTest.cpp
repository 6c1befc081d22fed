// The upgrade menu: costs, stored levels, labels and button, purchases and refusals, the
// count-down after a purchase, and panels opened and closed by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/ComponentType.h"
#include "engine/core/Listeners.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SavedValues.h"
#include "engine/tween/TweenAnimation.h"
#include "game/core/Progress.h"
#include "game/ui/UpgradeSystem.h"
#include "tests/support/TempContentDir.h"

using game::Progress;
using game::UpgradeSystem;
using game::UpgradMenu;
using game::UpgradUnit;

namespace {

// Counts the menu's two events.
class UpgradeEars : public forge::Component {
public:
    int upgrades = 0, shows = 0;
    // Ties the handlers to the static events, so the counters rise for whichever UpgradeSystem
    // raises them.
    static void Listen(forge::Listeners<UpgradeEars>& on) {
        on(UpgradeSystem::onUpgrade, &UpgradeEars::Upgraded);
        on(UpgradeSystem::onShowValues, &UpgradeEars::Shown);
    }
    void Upgraded() { ++upgrades; }
    void Shown() { ++shows; }
};
FORGE_COMPONENT(UpgradeEars);

// The labels one unit shows.
struct UnitLabels {
    // Null until the fixture's Unit fills them in; the world owns the components.
    forge::Text* cost = nullptr;
    forge::Text* costPro = nullptr;
    forge::TextMesh* cost3D = nullptr;
    forge::Text* level = nullptr;
    forge::Image* button = nullptr;
    forge::Slider* slider = nullptr;
};

// a and b set the price: a × level + b, cut to a whole number. The defaults give 17 at level 1, 24
// at level 2 and 31 at level 3, numbers the tests below rely on.
UpgradUnit Unit(const std::string& name, int max, float a = 7, float b = 10) {
    UpgradUnit u;
    u.Name = name;
    u.MaxUpgrade = max;
    u.a = a;
    u.b = b;
    return u;
}

class UpgradeMenu : public ::testing::Test {
protected:
    // The listener is made before any menu, so it also hears the refresh of the menu's first
    // frame.
    UpgradeMenu() { ears = &world.CreateGameObject("Ears").AddComponent<UpgradeEars>(); }

    // With labels given, also builds a card holding one component of each kind a unit can write
    // to, and links the unit to them. Without labels the unit's references stay empty, and the
    // menu has to cope with that.
    UpgradUnit Unit(const std::string& name, int max, float a = 7, float b = 10, UnitLabels* labels = nullptr) {
        // The :: is needed: inside the fixture the plain name means this method, which would call
        // itself.
        UpgradUnit u = ::Unit(name, max, a, b);
        if (labels) {
            forge::GameObject& card = world.CreateGameObject(name + "Card");
            labels->cost = &world.CreateGameObject("Cost", &card.transform()).AddComponent<forge::Text>();
            labels->costPro = &world.CreateGameObject("CostPro", &card.transform()).AddComponent<forge::Text>();
            labels->cost3D = &world.CreateGameObject("Cost3D", &card.transform()).AddComponent<forge::TextMesh>();
            labels->level = &world.CreateGameObject("Level", &card.transform()).AddComponent<forge::Text>();
            labels->button = &world.CreateGameObject("Buy", &card.transform()).AddComponent<forge::Image>();
            labels->slider = &world.CreateGameObject("Bar", &card.transform()).AddComponent<forge::Slider>();
            u.NeededMoneyText = forge::Ref<forge::Text>(labels->cost);
            u.NeededMoneyTextPro = forge::Ref<forge::Text>(labels->costPro);
            u.NeededMoneyTextPro3D = forge::Ref<forge::TextMesh>(labels->cost3D);
            u.CurrentValue = forge::Ref<forge::Text>(labels->level);
            u.UpgradeButton = forge::Ref<forge::Image>(labels->button);
            u.SliderValue = forge::Ref<forge::Slider>(labels->slider);
        }
        return u;
    }
    // Made as a scene makes it: fields first, then Awake; Start runs on the first frame.
    UpgradeSystem& Make(std::vector<UpgradUnit> units, std::vector<UpgradMenu> menus = {}) {
        forge::GameObject& g = world.CreateGameObject("Upgrades");
        g.SetActive(false);
        auto& menu = g.AddComponent<UpgradeSystem>();
        menu.units = std::move(units);
        menu.Menus = std::move(menus);
        g.SetActive(true);
        return menu;
    }
    forge::KeyValueStore& Store() { return world.GetSystem<forge::SavedValues>().Store(); }
    // Money is static and outlives the test's world, so a test that depends on the amount sets it
    // first.
    void SetMoney(int money) { Progress::Money = money; }

    forge::World world;
    UpgradeEars* ears = nullptr;
};

TEST(UpgradeCost, RisesLinearlyWithTheStoredLevelAndIsTruncated) {
    struct Case {
        float a, b;
        int storedLevel;
        int cost;
    };
    // The level is taken as at least 1 before the price is worked out, so 0, 1 and -4 all cost 7 ×
    // 1 + 10 = 17. The fractions show the cut: 2.5 × 3 + 0 = 7.5 gives 7, and 0.6 × 4 + 0.9 = 3.3
    // gives 3.
    for (const Case c : {Case{7, 10, 0, 17}, Case{7, 10, 1, 17}, Case{7, 10, 2, 24}, Case{7, 10, 3, 31},
                         Case{2.5f, 0, 3, 7}, Case{0.6f, 0.9f, 4, 3}, Case{7, 10, -4, 17}}) {
        forge::World w;
        // The 0 case leaves the key out, which covers a unit that was never stored.
        if (c.storedLevel != 0) w.GetSystem<forge::SavedValues>().Store().SetInt("Speed", c.storedLevel);
        forge::GameObject& g = w.CreateGameObject("Upgrades");
        auto& menu = g.AddComponent<UpgradeSystem>();
        menu.units = {Unit("Speed", 10, c.a, c.b)};
        // Called directly, with no frame stepped, so the price comes from this call and not from
        // the menu's start.
        menu.ShowUnits(0, 1);
        EXPECT_EQ(menu.units[0].NeededMoney, c.cost) << c.a << " x " << c.storedLevel << " + " << c.b;
        EXPECT_EQ(menu.units[0].UnitUpgradLevel, std::max(c.storedLevel, 1));
    }
}

TEST_F(UpgradeMenu, FirstShowStartsAtLevelOneAndFillsEveryLabel) {
    UnitLabels l;
    // One short of the first price, so the button has to start dimmed.
    SetMoney(16);
    UpgradeSystem& menu = Make({Unit("Soldiers", 5, 7, 10, &l)});
    EXPECT_EQ(menu.units[0].UnitUpgradLevel, 0);  // nothing stored yet
    EXPECT_FALSE(Store().HasKey("Soldiers"));
    // Creating the menu only read the level; the first frame shows the units, and that is what
    // stores level 1 and fills the labels.
    world.Step();
    EXPECT_EQ(Store().GetInt("Soldiers"), 1);
    EXPECT_EQ(menu.GetUpgradeLevel("Soldiers"), 1);
    EXPECT_EQ(l.cost->text, "17");
    EXPECT_EQ(l.costPro->text, "17");
    EXPECT_EQ(l.cost3D->text, "17");
    EXPECT_EQ(l.level->text, "LV 1");
    EXPECT_FLOAT_EQ(l.button->color.a, 0.3f);  // 16 money does not buy 17
    // The bar runs up to the unit's MaxUpgrade and stands at its level.
    EXPECT_FLOAT_EQ(l.slider->maxValue(), 5);
    EXPECT_FLOAT_EQ(l.slider->value(), 1);
    EXPECT_EQ(ears->shows, 1);

    SetMoney(17);
    // The button is judged again when the units are shown, so the new amount needs this call.
    menu.ShowUnits(0, 1);
    EXPECT_FLOAT_EQ(l.button->color.a, 1.0f);
}

TEST_F(UpgradeMenu, ABoughtLevelIsChargedStoredAndShown) {
    UnitLabels l;
    SetMoney(17);  // exactly the cost
    UpgradeSystem& menu = Make({Unit("Soldiers", 5, 7, 10, &l)});
    world.Step();
    menu.Upgrade("Soldiers");
    EXPECT_EQ(Progress::Money, 0);
    // The purchase writes the money to the store too, though this world has no Progress component.
    EXPECT_EQ(Store().GetInt("Money"), 0);
    EXPECT_EQ(Store().GetInt("Soldiers"), 2);
    EXPECT_EQ(menu.GetUpgradeLevel("Soldiers"), 2);
    // The price has already moved on to level 2: 7 × 2 + 10.
    EXPECT_EQ(menu.units[0].NeededMoney, 24);
    EXPECT_EQ(l.cost->text, "24");
    EXPECT_EQ(l.level->text, "LV 2");
    // Nothing is left after the purchase, so the next level at 24 is out of reach and the button
    // is dimmed.
    EXPECT_FLOAT_EQ(l.button->color.a, 0.3f);
    EXPECT_EQ(ears->upgrades, 1);
}

TEST_F(UpgradeMenu, ShortMoneyOrTheMaximumRefusesSilently) {
    SetMoney(23);
    // 7 × 2 + 10, one more than the money set above.
    Store().SetInt("Weapon", 2);  // costs 24
    Store().SetInt("Armor", 3);   // at its maximum
    UpgradeSystem& menu = Make({Unit("Weapon", 5), Unit("Armor", 3)});
    world.Step();
    // Taken after the first frame, whose own refresh has already been counted.
    const int shows = ears->shows;
    menu.Upgrade("Weapon");
    menu.Upgrade("Armor");
    // A name that no unit has is refused like the others, without a log line.
    menu.Upgrade("Nothing");
    EXPECT_EQ(Progress::Money, 23);
    EXPECT_EQ(Store().GetInt("Weapon"), 2);
    EXPECT_EQ(Store().GetInt("Armor"), 3);
    EXPECT_EQ(ears->upgrades, 0);
    EXPECT_EQ(ears->shows, shows);
    EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST_F(UpgradeMenu, AMaximumOfOneOffersItsCostOnceThenShowsMaxAndNeverSells) {
    UnitLabels l;
    SetMoney(1000);
    UpgradeSystem& menu = Make({Unit("Magnet", 1, 7, 10, &l)});
    world.Step();
    // The stored 0 is below 1: the first show still offers the unit.
    EXPECT_EQ(l.cost->text, "17");
    EXPECT_EQ(l.level->text, "LV 1");
    EXPECT_FLOAT_EQ(l.button->color.a, 1.0f);
    // The level is 1 by now, which equals the maximum, so the second show turns to Max. The button
    // is dimmed even though 1000 would pay for it: the maximum wins over the money.
    menu.ShowUnits(0, 1);
    EXPECT_EQ(l.cost->text, "Max");
    EXPECT_EQ(l.cost3D->text, "Max");
    EXPECT_EQ(l.level->text, "Max");
    EXPECT_FLOAT_EQ(l.button->color.a, 0.3f);
    menu.Upgrade("Magnet");
    EXPECT_EQ(Progress::Money, 1000);
    EXPECT_EQ(Store().GetInt("Magnet"), 1);
}

TEST_F(UpgradeMenu, UnitsSharingANameAreEachBoughtWhileMoneyLasts) {
    SetMoney(40);
    // The money goes 40 - 17 = 23, then 23 - 2 = 21. The shared level is then 3, which puts the
    // third unit at 7 × 3 + 10 = 31, more than what is left.
    UpgradeSystem& menu = Make({Unit("Speed", 5), Unit("Speed", 5, 1, 0), Unit("Speed", 5)});
    world.Step();
    // The three share one stored level; money is tested before each, so the third (now at 31)
    // finds too little left.
    menu.Upgrade("Speed");
    // After the first purchase the shared level is 2 and the second unit costs 1 × 2 + 0.
    EXPECT_EQ(Progress::Money, 40 - 17 - 2);
    EXPECT_EQ(ears->upgrades, 2);
    // GetUpgradeLevel reads the last unit of that name.
    menu.units[2].UnitUpgradLevel = 9;
    EXPECT_EQ(menu.GetUpgradeLevel("Speed"), 9);
    // An unknown name gives 0, a value below the lowest level a shown unit has.
    EXPECT_EQ(menu.GetUpgradeLevel("Nobody"), 0);
}

// Two passes over one save file: the first buys, the second only reads. Each has its own world,
// and the first is destroyed at the end of its pass, before the file is opened again.
TEST(UpgradeLevels, SurviveARestart) {
    forge::test::TempContentDir folder{"tapforge-upgrades"};
    const auto file = folder / "save.db";
    for (int run = 0; run < 2; ++run) {
        forge::World w;
        auto opened = forge::KeyValueStore::Open(file);
        ASSERT_TRUE(opened) << opened.error;
        // The world takes over the opened store, and has to do so before the managers wake,
        // because they read their saved values from it.
        w.GetSystem<forge::SavedValues>().Use(std::move(opened.store));
        forge::GameObject& managers = w.CreateGameObject("Managers");
        managers.SetActive(false);
        managers.AddComponent<Progress>();
        auto& menu = managers.AddComponent<UpgradeSystem>();
        menu.units = {Unit("Capacity", 5)};
        managers.SetActive(true);
        // The first frame raises the unit from nothing stored to level 1, where its price is 17.
        w.Step();
        if (run == 0) {
            Progress::AddMoney(100);
            // 17 for level 2, then 24 for level 3, which leaves 59 of the 100. That sum also needs
            // the money to start at 0 in this pass.
            menu.Upgrade("Capacity");
            menu.Upgrade("Capacity");
            EXPECT_EQ(menu.GetUpgradeLevel("Capacity"), 3);
        } else {
            EXPECT_EQ(menu.units[0].UnitUpgradLevel, 3);  // read when created
            // 7 × 3 + 10, worked out from the stored level without a purchase in this pass.
            EXPECT_EQ(menu.units[0].NeededMoney, 31);
            EXPECT_EQ(Progress::Money, 100 - 17 - 24);
        }
    }
}

TEST_F(UpgradeMenu, TheFirstUnitsWorldLabelCountsDownThenTheLevelUpTweenPlays) {
    UnitLabels first, second;
    SetMoney(100);
    UpgradeSystem& menu = Make({Unit("Soldiers", 5, 7, 10, &first), Unit("Weapon", 5, 3, 10, &second)});
    forge::GameObject& badge = world.CreateGameObject("Badge");
    // Off until its fields are set, so the tween wakes with autoplay already false and waits to be
    // called.
    badge.SetActive(false);
    auto& pop = badge.AddComponent<forge::TweenAnimation>();
    pop.animationType = forge::TweenAnimationType::Scale;
    pop.useFrom = true;
    pop.from = {1, 1, 1};
    pop.to = {2, 2, 2};
    pop.duration = 0.5f;
    pop.autoplay = false;
    // The menu holds no reference to this tween, so the id is what links the two; another id here
    // and the badge would not move.
    pop.id = "LVLUp";
    badge.SetActive(true);
    world.Step();

    // Whichever unit is bought, the count-down runs on the first unit's label, from its cost.
    menu.Upgrade("Weapon");
    EXPECT_EQ(second.cost->text, "16");  // 3 × 2 + 10
    world.StepSeconds(1.0f);
    // The label falls by 8 a second from 17, so it reads about 9 after one second; the tolerance
    // of 1 allows for rounding and frame steps.
    EXPECT_NEAR(std::stoi(first.cost3D->text), 17 - 8, 1);
    EXPECT_EQ(badge.transform().localScale(), forge::Vector3(1, 1, 1));
    // 2.3 seconds since the purchase, past the 17 / 8 = 2.125 the count takes. The label then
    // returns to the unit's price, still 17 because Weapon was bought and not Soldiers.
    world.StepSeconds(1.3f);  // 17 / 8 s in all
    EXPECT_EQ(first.cost3D->text, "17");
    // The tween follows the count-down and lasts half a second, so the badge has grown by now. The
    // test asks only for more than 1, as the exact scale depends on the frame in which it began.
    world.StepSeconds(0.3f);
    EXPECT_GT(badge.transform().localScale().x, 1.0f);
}

TEST_F(UpgradeMenu, MenusOpenAndCloseByNameAndRefreshTheirRange) {
    forge::GameObject& panel = world.CreateGameObject("Panel");
    panel.SetActive(false);
    auto& slide = panel.AddComponent<forge::TweenAnimation>();
    slide.to = {0, 100, 0};
    slide.duration = 0.2f;
    slide.autoplay = false;
    panel.SetActive(true);
    // The last two numbers are the range of units to refresh, with the end left out: 0, 2 covers A
    // and B. The two menus below have no tween, and differ in their range: 2, 2 is empty but still
    // announced, while 0, 0 means no refresh.
    UpgradMenu shop{"Shop", forge::Ref<forge::TweenAnimation>(&slide), false, 0, 2};
    UpgradMenu empty{"Empty", {}, false, 2, 2};
    UpgradMenu none{"None", {}, false, 0, 0};
    UpgradeSystem& menu = Make({Unit("A", 5), Unit("B", 5)}, {shop, empty, none});
    menu.UnactiveWhenGoDown = true;
    menu.UnactiveDelay = 0.3f;
    world.Step();
    // Counted from here on: ++shows in an expectation means one more event, plain shows means
    // none.
    int shows = ears->shows;

    menu.Show("Shop");
    EXPECT_TRUE(menu.Menus[0].ShowUI);
    EXPECT_EQ(menu.CurrentMenu, "Shop");
    EXPECT_EQ(ears->shows, ++shows);
    // Longer than the 0.2 second slide, so the panel has arrived.
    world.StepSeconds(0.3f);
    EXPECT_EQ(panel.transform().localPosition(), forge::Vector3(0, 100, 0));
    menu.Show("Shop");  // already open: nothing more
    EXPECT_EQ(ears->shows, shows);

    menu.Show("Empty");  // a range of no units still tells the listeners
    EXPECT_EQ(ears->shows, ++shows);
    menu.Show("None");  // no range at all: no refresh, no event
    EXPECT_EQ(ears->shows, shows);
    // The menu becomes the current one even when its range asks for no refresh.
    EXPECT_EQ(menu.CurrentMenu, "None");

    menu.Hide("Shop");
    EXPECT_FALSE(menu.Menus[0].ShowUI);
    // After the 0.2 second slide back but before the 0.3 second delay is over.
    world.StepSeconds(0.25f);
    EXPECT_TRUE(panel.activeSelf());  // slid back, waiting its delay
    EXPECT_EQ(panel.transform().localPosition(), forge::Vector3(0, 0, 0));
    // 0.35 seconds after Hide. The delay therefore runs from Hide itself; counted from the end of
    // the slide, the panel would stay on until 0.5.
    world.StepSeconds(0.1f);
    EXPECT_FALSE(panel.activeSelf());

    // Opening brings the panel back on first; closing and reopening within the delay keeps it on.
    menu.Show("Shop");
    EXPECT_TRUE(panel.activeSelf());
    menu.Hide("Shop");
    world.StepSeconds(0.1f);
    menu.Show("Shop");
    // 0.6 seconds after the Hide, well past its delay: the switch-off it had pending must not
    // reach a panel that was opened again.
    world.StepSeconds(0.5f);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(menu.Menus[0].ShowUI);
}

// Upgrade is told the unit, not the menu; the one it closes is the menu Show opened last. This
// menu has no tween, so closing must work without one.
TEST_F(UpgradeMenu, APurchaseClosesTheMenuLastOpened) {
    SetMoney(100);
    UpgradeSystem& menu = Make({Unit("A", 5)}, {UpgradMenu{"Shop", {}, false, 0, 1}});
    world.Step();
    menu.Show("Shop");
    menu.Upgrade("A");
    EXPECT_FALSE(menu.Menus[0].ShowUI);
    // Without a pool there is no "+1" to pop: the purchase still goes through.
    EXPECT_EQ(Progress::Money, 83);
}

}  // namespace
