// Level content following an upgrade unit's level through data: once per level above the
// first, and a value sent to a method, on the first frame and after each purchase.
#include <gtest/gtest.h>

#include "engine/core/ComponentType.h"
#include "engine/core/World.h"
#include "engine/store/SavedValues.h"
#include "game/core/Progress.h"
#include "game/ui/UpgradeLevelBinding.h"
#include "game/ui/UpgradeSystem.h"

using game::UpgradeLevelBinding;
using game::UpgradeSystem;

namespace {

// Stands in for a mode's player: grows by one on each call, and takes a speed.
class Chain : public forge::Component {
public:
    int parts = 4;
    float speed = 0;
    int calls = 0;
    void Grow() { ++parts; }
    void SetSpeed(float v) {
        speed = v;
        ++calls;
    }
    template <class V>
    void Reflect(V& v) {
        v.Method("Grow", &Chain::Grow);
        v.Method("SetSpeed", &Chain::SetSpeed);
    }
};
FORGE_COMPONENT(Chain);

class UpgradeBinding : public ::testing::Test {
protected:
    void MakeMenu(int chainLevel) {
        if (chainLevel > 0) world.GetSystem<forge::SavedValues>().Store().SetInt("StartChain", chainLevel);
        forge::GameObject& g = world.CreateGameObject("Upgrades");
        g.SetActive(false);
        menu = &g.AddComponent<UpgradeSystem>();
        game::UpgradUnit chain;
        chain.Name = "StartChain";
        chain.MaxUpgrade = 10;
        game::UpgradUnit speed;
        speed.Name = "RunSpeed";
        speed.MaxUpgrade = 5;
        menu->units = {chain, speed};
        g.SetActive(true);
    }
    // A level object as the level loader makes it: the player, then the bindings after it.
    void MakeLevel() {
        forge::GameObject& player = world.CreateGameObject("Player");
        chain = &player.AddComponent<Chain>();
        grow = &player.AddComponent<UpgradeLevelBinding>();
        grow->UpgradeName = "StartChain";
        ASSERT_TRUE(grow->EachLevel.Add(*chain, "Grow"));
        speed = &player.AddComponent<UpgradeLevelBinding>();
        speed->UpgradeName = "RunSpeed";
        speed->Message = "SetSpeed";
        speed->Base = 5;
        speed->PerLevel = 0.5f;
    }

    forge::World world;
    UpgradeSystem* menu = nullptr;
    Chain* chain = nullptr;
    UpgradeLevelBinding* grow = nullptr;
    UpgradeLevelBinding* speed = nullptr;
};

TEST_F(UpgradeBinding, ALevelObjectStartsAtTheStoredLevelsAndFollowsEachPurchase) {
    MakeMenu(3);
    MakeLevel();
    world.Step();
    EXPECT_EQ(chain->parts, 4 + 2);  // levels 2 and 3
    EXPECT_FLOAT_EQ(chain->speed, 5);
    EXPECT_EQ(chain->calls, 1);

    game::Progress::Money = 1000;
    menu->Upgrade("StartChain");
    EXPECT_EQ(chain->parts, 7);
    EXPECT_EQ(chain->calls, 1);  // the speed unit did not change: nothing sent again
    menu->Upgrade("RunSpeed");
    EXPECT_FLOAT_EQ(chain->speed, 5.5f);
    EXPECT_EQ(chain->calls, 2);

    // Switched off and on again it keeps what it was given.
    chain->gameObject().SetActive(false);
    chain->gameObject().SetActive(true);
    world.Step();
    EXPECT_EQ(chain->parts, 7);
    EXPECT_EQ(chain->calls, 2);
}

TEST_F(UpgradeBinding, ANewLevelObjectIsBroughtUpFromTheFirstLevelAgain) {
    MakeMenu(2);
    MakeLevel();
    world.Step();
    EXPECT_EQ(chain->parts, 5);
    world.Destroy(chain->gameObject());
    world.Step();
    MakeLevel();  // the next main menu makes the level again
    world.Step();
    EXPECT_EQ(chain->parts, 5);
}

TEST_F(UpgradeBinding, WithoutAMenuEverythingStaysAtTheFirstLevel) {
    MakeLevel();
    world.Step();
    EXPECT_EQ(chain->parts, 4);
    EXPECT_FLOAT_EQ(chain->speed, 5);
    EXPECT_EQ(grow->CurrentLevel(), 1);
}

TEST_F(UpgradeBinding, AMessageNobodyTakesIsLogged) {
    MakeMenu(0);
    MakeLevel();
    speed->Message = "SetSped";
    world.Step();
    EXPECT_TRUE(world.Logs().Contains("UpgradeLevelBinding RunSpeed: nothing on Player takes SetSped"));
}

}  // namespace
