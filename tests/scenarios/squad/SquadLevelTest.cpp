// The squad test level played headless through the joystick, as a player would.
#include <cmath>
#include <numbers>

#include "SquadFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/store/SavedValues.h"
#include "engine/ui/Image.h"
#include "game/services/CameraManager.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/BarrelScript.h"
#include "game/squad/GateScript.h"
#include "game/squad/MoneyMultiplayerManager.h"
#include "game/squad/NinjaDash.h"
#include "game/squad/SoldierController.h"
#include "game/squad/SoldiersMakler.h"
#include "engine/tween/Tween.h"
#include "game/ui/ShowScore.h"

#include <set>

using namespace squadtest;
using game::GateType;
using game::Progress;


TEST_F(SquadScene, GateArithmeticOnALiveSquadOfTen) {
    struct Case {
        GateType type;
        int value;
        const char* label;
        int after;
    };
    const Case cases[] = {
        {GateType::Multiplayer, 3, "X3", 30},  {GateType::Multiplayer, -2, "/2", 5},
        {GateType::Multiplayer, -3, "/3", 3},  {GateType::Additive, 5, "+5", 15},
        {GateType::Additive, -20, "-20", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Start();
        Squad().MakeSoldiers(9);
        ASSERT_EQ(Squad().NumberOfSoldiers, 10);
        // The level's first gate, straight ahead of the commander, set to this case.
        forge::GameObject* gateObject = Level("GatePlus5");
        ASSERT_TRUE(gateObject);
        auto* gate = gateObject->GetComponent<game::GateScript>();
        gate->Type = c.type;
        gate->Value = c.value;
        gate->SetGateVisual();
        EXPECT_EQ(gate->GateTextDisplay->text, c.label);
        const int effectsBefore = ActiveCopies("CollectEffect");
        ASSERT_TRUE(WalkUntil(0, 1, 4, [&] { return !gateObject->activeSelf(); })) << "the gate was never touched";
        EXPECT_EQ(Squad().NumberOfSoldiers, c.after);
        EXPECT_EQ(static_cast<int>(Squad().Soldiers.size()), c.after);
        EXPECT_EQ(Squad().SoldiersCount->text, std::to_string(c.after));
        EXPECT_EQ(ActiveCopies("CollectEffect"), effectsBefore + 2);
        Release();
        world->StepSeconds(1);
        EXPECT_EQ(Squad().NumberOfSoldiers, c.after) << "each gate works once";
    }
}

TEST_F(SquadScene, NewSoldiersTakeTheirSpiralPlacesWithLabels) {
    const int labelsBefore = ActiveCopies("+1");
    Squad().MakeSoldiers(4);
    EXPECT_EQ(ActiveCopies("+1"), labelsBefore + 4);
    world->StepSeconds(0.6f);
    const float d = Squad().DistanceFactor, a = Squad().Radius;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        auto* s = Squad().Soldiers[static_cast<size_t>(i)]->GetComponent<game::SoldierController>();
        EXPECT_EQ(s->SoldierIndex, i);
        EXPECT_EQ(s->gameObject().tag, "Soldier");
        EXPECT_EQ(s->transform().parent(), &CommanderAt());
        const forge::Vector3 p = s->transform().localPosition();
        const float r = d * std::sqrt(float(i));
        EXPECT_NEAR(p.x, r * std::cos(a * i), 1e-3f);
        EXPECT_NEAR(p.z, r * std::sin(a * i), 1e-3f);
        EXPECT_EQ(s->Health, 2) << "weapon level 0 takes two hits";
    }
}

// Soldiers copy the commander's walk and facing each frame; one that turned away to aim a shot
// faces like the commander again in the next frame, though nothing else changed meanwhile.
TEST_F(SquadScene, ASoldierThatTurnedToShootFacesLikeTheCommanderAgain) {
    Squad().MakeSoldiers(5);
    world->StepSeconds(0.6f);
    const forge::Quaternion facing = Squad().PlayerModel->rotation();
    forge::Transform& aside = Level("EnemyGunfight")->transform();
    for (size_t i : {size_t(2), size_t(5)}) {
        SCOPED_TRACE(i);
        game::SoldierController& s = SoldierAt(Squad().Soldiers, i);
        ASSERT_LT(forge::Angle(s.transform().rotation(), facing), 1e-3f);
        s.transform().SetPosition(s.transform().position() + forge::Vector3(3, 0, 0));
        s.Shoot(&aside, 0, false);
        EXPECT_GT(forge::Angle(s.transform().rotation(), facing), 0.01f) << "turned to the target";
        world->Step();
        EXPECT_LT(forge::Angle(s.transform().rotation(), facing), 1e-3f);
    }
}

TEST_F(SquadScene, SoldierMakerSellsWhatTheMoneyPays) {
    Progress::AddMoney(12);
    auto* maker = Level("Maker")->GetComponent<game::SoldiersMakler>();
    ASSERT_EQ(maker->SoldierPrice, 5);
    EXPECT_EQ(maker->PriceText->text, "5");
    Teleport(Level("Maker")->transform().position());
    world->StepSeconds(0.3f);
    EXPECT_GT(maker->Timer->fillAmount(), 0.3f) << "the ring fills while the soldier is bought";
    world->StepSeconds(3);
    EXPECT_EQ(Squad().NumberOfSoldiers, 3);
    EXPECT_EQ(Progress::Money, 2);
    EXPECT_EQ(maker->AvielableSoldiers, 3);
    EXPECT_EQ(maker->Timer->fillAmount(), 0) << "too little money: the ring stays empty";
    // With money again the maker sells on, and hides once it has sold its last soldier.
    Progress::AddMoney(100);
    world->StepSeconds(3);
    EXPECT_EQ(maker->AvielableSoldiers, 0);
    EXPECT_FALSE(maker->gameObject().activeSelf());
    EXPECT_EQ(Squad().NumberOfSoldiers, 6);
    EXPECT_EQ(Progress::Money, 102 - 15);
}

TEST_F(SquadScene, GunfightEndsWithTheEnemyDefeatedAndItsFlagRaised) {
    Squad().MakeSoldiers(19);
    game::EnemyManager* enemy = Enemy("EnemyGunfight");
    ASSERT_TRUE(enemy);
    EXPECT_EQ(enemy->NumberOfSoldiers, 10);
    EXPECT_EQ(enemy->SoldiersCount->text, "10");
    EXPECT_EQ(enemy->Soldiers[3]->GetComponent<game::SoldierController>()->Health, 3) << "weapon level 1";
    EXPECT_FALSE(enemy->AwareMarke->activeSelf());
    EXPECT_NEAR(enemy->AttackRangeImage[0]->fillAmount(), 60.0f / 360, 1e-5f);
    forge::Transform* flagCloth = Level("EnemyGunfight/Flag/Cloth") ? &Level("EnemyGunfight/Flag/Cloth")->transform() : nullptr;
    ASSERT_TRUE(flagCloth);
    const float clothY = flagCloth->localPosition().y;

    // Up to the squad's trigger, then stand and let both sides fire.
    ASSERT_TRUE(WalkUntil(0, 1, 12, [&] { return Commander().IsAttacking(); }));
    Release();
    const int before = Squad().NumberOfSoldiers;
    EXPECT_TRUE(enemy->AttackEnemy);
    StepUntil(15, [&] { return enemy->NumberOfSoldiers == 0; });
    ASSERT_EQ(enemy->NumberOfSoldiers, 0);
    EXPECT_TRUE(enemy->IsAware());
    EXPECT_TRUE(enemy->AwareMarke->activeSelf());
    EXPECT_EQ(enemy->VisionAngle, 360);
    EXPECT_EQ(enemy->SoldiersCount->text, "0");
    EXPECT_FALSE(enemy->GUI->activeSelf());
    EXPECT_FALSE(enemy->AwareMarke->ActiveInHierarchy()) << "the alert mark goes with the squad's displays";
    EXPECT_FALSE(enemy->CanvasHolder->gameObject().activeSelf());
    EXPECT_GT(ActiveCopies("Money"), 0) << "fallen enemies drop money";
    EXPECT_GT(Squad().NumberOfSoldiers, 1) << "the bigger squad wins";
    EXPECT_LT(Squad().NumberOfSoldiers, before) << "the enemy fired back";

    // The trigger shrinks away at 4 units a second, which ends the commander's fight.
    auto* sphere = enemy->gameObject().GetComponent<forge::SphereCollider>();
    world->StepSeconds(0.5f);
    EXPECT_NEAR(sphere->radius(), 7 - 4 * 0.5f, 0.2f);
    world->StepSeconds(2);
    EXPECT_FALSE(sphere->enabled());
    EXPECT_FALSE(Commander().IsAttacking());
    EXPECT_FALSE(Squad().AttackEnemy);
    EXPECT_GT(flagCloth->localPosition().y, clothY + 1) << "the flag went up";
}

TEST_F(SquadScene, NinjaAttackStrikesTheSquadDownInPasses) {
    game::EnemyManager* enemy = Enemy("EnemyNinja");
    ASSERT_TRUE(enemy);
    Squad().MakeSoldiers(5);
    Teleport({0, 0, 62});
    ASSERT_TRUE(WalkUntil(0, 1, 3, [&] { return Commander().IsNinjaAttack(); }));
    // A step further in, so the commander stays within reach for the next passes.
    input->Move(Next(), {kStick.x, kStick.y + 30});
    world->StepFrames(6);
    Release();
    // Banned from shooting at once; a pass of hits follows 0.4 s later.
    for (const auto& go : enemy->Soldiers) EXPECT_TRUE(go->GetComponent<game::SoldierController>()->CantShoot);
    EXPECT_EQ(enemy->NumberOfSoldiers, 6);
    // The player's soldiers lunge at the enemy: the dash shows on each of them, though their
    // dash components slept until the attack.
    for (size_t i = 1; i < Squad().Soldiers.size(); ++i) {
        auto* dash = Squad().Soldiers[i]->GetComponent<game::NinjaDash>();
        ASSERT_TRUE(dash);
        EXPECT_TRUE(dash->enabled() && dash->IsDashing()) << i;
        EXPECT_GT(forge::Angle(dash->Body->localRotation(), forge::IdentityRotation()), 0.1f) << i;
    }
    for (const auto& go : enemy->Soldiers) EXPECT_FALSE(go->GetComponent<game::NinjaDash>()->enabled()) << "idle";
    world->StepSeconds(0.5f);
    // Leader and 5 at level 0: the leader passes its hit to the last, then every other one falls.
    EXPECT_EQ(enemy->NumberOfSoldiers, 3);
    // Standing within reach, the commander strikes again about 4.2 s later, until none is left.
    StepUntil(12, [&] { return enemy->NumberOfSoldiers == 0; });
    EXPECT_EQ(enemy->NumberOfSoldiers, 0);
    EXPECT_EQ(Squad().NumberOfSoldiers, 6) << "a ninja squad never got to fire";
    world->StepSeconds(1);
    for (const auto& go : Squad().Soldiers) {
        auto* dash = go->GetComponent<game::NinjaDash>();
        EXPECT_FALSE(dash->enabled()) << "asleep again after the dash";
        EXPECT_EQ(dash->Body->localRotation(), forge::IdentityRotation()) << "the body stands at rest";
        EXPECT_EQ(dash->Body->localScale(), forge::Vector3(1, 1, 1));
    }
}

TEST_F(SquadScene, StandingStillByTheBarrelShootsItInSlowMotion) {
    auto* barrel = Level("Barrel")->GetComponent<game::BarrelScript>();
    Teleport(barrel->transform().position() + forge::Vector3(-2.5f, 0, 0));
    forge::Transform* followed = game::CameraManager::cm->camControl.CameraTarget.Get();
    EXPECT_EQ(followed, &CommanderAt());
    // About five seconds of standing still (a tenth of the frame time per step, up to 0.5).
    StepUntil(7, [&] { return forge::Time::TimeScale() < 1; });
    EXPECT_NEAR(world->time().time, 5.0, 0.3);
    EXPECT_FLOAT_EQ(forge::Time::TimeScale(), 0.2f);
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.2f * 0.02f);
    world->Step();
    world->Step();
    EXPECT_EQ(game::CameraManager::cm->camControl.CameraTarget.Get(), &barrel->transform());
    StepUntil(2, [&] { return !barrel->gameObject().activeSelf(); });
    EXPECT_FALSE(barrel->gameObject().activeSelf()) << "the leader's homing shot blew it up";
    EXPECT_EQ(ActiveCopies("Explosion"), 1);
    StepUntil(5, [&] { return forge::Time::TimeScale() == 1; });
    EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.02f);
    StepUntil(5, [&] { return game::CameraManager::cm->camControl.CameraTarget.Get() == &CommanderAt(); });
    EXPECT_EQ(game::CameraManager::cm->camControl.CameraTarget.Get(), &CommanderAt());
}

TEST_F(SquadScene, TheFinishRunSetsTheRewardAndEndsInAWin) {
    Squad().MakeSoldiers(7);
    auto* plates = Level("Finish")->GetComponent<game::MoneyMultiplayerManager>();
    ASSERT_EQ(plates->MMs.size(), 10u);
    ASSERT_TRUE(WalkUntil(0, 1, 30, [&] { return Commander().IsFinal(); }));
    Release();
    // The commander runs on by itself; the plates set the level money as it goes.
    StepUntil(10, [&] { return plates->Max() == 6; });
    EXPECT_EQ(Progress::LevelMoney, 60);
    StepUntil(20, [&] { return Gm().isWin || Gm().isLost; });
    EXPECT_TRUE(Gm().isWin);
    EXPECT_FALSE(Gm().isLost);
    EXPECT_EQ(plates->Max(), 10);
    EXPECT_EQ(Progress::LevelMoney, 10 * plates->Max());
    EXPECT_TRUE(Commander().IsDead());
    EXPECT_EQ(forge::Prefs::GetInt("Level"), 1) << "the win advanced the level";
}

TEST_F(SquadScene, WalkingIntoWaterBeforeTheFinishLoses) {
    Squad().MakeSoldiers(9);
    world->StepSeconds(1);
    int splashesSeen = 0;
    ASSERT_TRUE(WalkUntil(-1, 0, 10, [&] {
        splashesSeen = std::max(splashesSeen, ActiveCopies("Splash"));
        return Gm().isLost || Gm().isWin;
    }));
    EXPECT_TRUE(Gm().isLost);
    EXPECT_FALSE(Commander().IsFinal());
    // Each soldier at the rim fell in, one a frame, and lies under the squad's own object.
    EXPECT_EQ(Squad().transform().childCount(), 9u);
    for (size_t i = 0; i < Squad().transform().childCount(); ++i) {
        auto* fallen = Squad().transform().GetChild(i).gameObject().GetComponent<game::SoldierController>();
        EXPECT_TRUE(fallen->Box->enabled());
        EXPECT_FALSE(fallen->Capsule->enabled());
        EXPECT_EQ(fallen->gameObject().layer(), 0);
    }
    EXPECT_GT(splashesSeen, 0);
    EXPECT_EQ(Squad().NumberOfSoldiers, 1);
    EXPECT_FALSE(Squad().PlayerModel->gameObject().GetComponent<game::SoldierController>()->Body->activeSelf())
        << "the sinking commander's body is gone";
    EXPECT_EQ(Progress::LevelMoney, 0);
}

TEST_F(SquadScene, DevelopmentKeysAddSoldiersAndFire) {
    input->KeyPress(Next(), forge::Key::Q);
    world->Step();
    EXPECT_EQ(Squad().NumberOfSoldiers, 6);
    const int bullets = ActiveCopies("Bullet");
    input->KeyPress(Next(), forge::Key::T);
    world->Step();
    // Every active soldier fires once: the player's six and the enemy squads' ten and six.
    EXPECT_EQ(ActiveCopies("Bullet"), bullets + 22);
}

// The soldier pool holds what a full squad and the enemy squads need; a multiplying gate on a
// big squad must not hand out soldiers still in use, so the squad stops at its most.
TEST_F(SquadScene, AFullSquadStopsAtItsMostAndBuysNothingMore) {
    const int most = Squad().MaxSoldiers;
    ASSERT_EQ(most, 300);
    Squad().MakeSoldiers(149);
    world->StepSeconds(0.6f);
    game::EnemyManager* guards[] = {Enemy("EnemyGunfight"), Enemy("EnemyNinja")};
    const int guardCounts[] = {guards[0]->NumberOfSoldiers, guards[1]->NumberOfSoldiers};

    forge::GameObject* x3 = Level("GateX3");
    const int effectsBefore = ActiveCopies("CollectEffect");
    Teleport({x3->transform().position().x, CommanderAt().position().y, x3->transform().position().z - 3});
    ASSERT_TRUE(WalkUntil(0, 1, 3, [&] { return !x3->activeSelf(); })) << "the X3 gate was never touched";
    Release();
    EXPECT_EQ(Squad().NumberOfSoldiers, most) << "150 through X3 stops at the most a squad holds";
    EXPECT_EQ(Squad().SoldiersCount->text, std::to_string(most));
    EXPECT_EQ(ActiveCopies("CollectEffect"), effectsBefore + 2) << "the gate still shows its effect";
    bool maxShown = false;
    for (const auto& copy : game::ObjectPooler::Instance->CopiesOf("LV"))
        if (copy && copy->activeSelf())
            if (auto* label = copy->GetComponent<game::ShowScore>()) maxShown |= label->_Text->text == "MAX";
    EXPECT_TRUE(maxShown) << "the squad says it is full";

    // Every soldier is the squad's own, once; the enemy squads kept theirs.
    std::set<const forge::GameObject*> seen;
    for (const auto& go : Squad().Soldiers) {
        ASSERT_TRUE(go);
        EXPECT_TRUE(seen.insert(go.Get()).second) << go->name << " twice in the squad";
        EXPECT_EQ(go->GetComponent<game::SoldierController>()->_PlayerManager.Get(), &Squad());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(guards[i]->NumberOfSoldiers, guardCounts[i]);
        for (const auto& go : guards[i]->Soldiers) EXPECT_EQ(go->tag, "EnemySoldier");
    }

    Squad().MakeSoldiers(5);
    EXPECT_EQ(Squad().NumberOfSoldiers, most) << "nor from the development key";
}

TEST_F(SquadScene, AMakerSellsNothingToAFullSquad) {
    // A small most keeps the squad on the road beside the maker.
    Squad().MaxSoldiers = 3;
    Squad().MakeSoldiers(2);
    Progress::AddMoney(100);
    auto* maker = Level("Maker")->GetComponent<game::SoldiersMakler>();
    const int stock = maker->AvielableSoldiers;
    Teleport(Level("Maker")->transform().position());
    world->StepSeconds(2);
    EXPECT_EQ(Progress::Money, 100) << "nothing paid for a soldier that cannot join";
    EXPECT_EQ(maker->AvielableSoldiers, stock);
    EXPECT_EQ(maker->Timer->fillAmount(), 0);
    EXPECT_EQ(Squad().NumberOfSoldiers, 3);
    // Room for one more, and the maker sells it.
    Squad().MaxSoldiers = 4;
    world->StepSeconds(2);
    EXPECT_EQ(Squad().NumberOfSoldiers, 4);
    EXPECT_EQ(Progress::Money, 100 - maker->SoldierPrice);
    EXPECT_EQ(maker->AvielableSoldiers, stock - 1);
}
