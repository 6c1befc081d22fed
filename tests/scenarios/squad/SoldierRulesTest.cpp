// The rules of soldiers, bullets, barrels, bombs, squads and gates, checked on the real
// prefabs of the squad scene.
#include <algorithm>
#include <cmath>

#include "SquadFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/squad/BarrelScript.h"
#include "game/squad/BulletScript.h"
#include "game/squad/GateScript.h"
#include "game/squad/SoldiersMakler.h"
#include "game/ui/ShowScore.h"

using namespace squadtest;
using game::GateType;
using game::SoldierController;

namespace {

// A bullet taken from the pool at a place, aimed at `target` (moving straight along +x).
game::BulletScript& BulletAt(forge::Vector3 at, forge::Transform* target, bool follow = false) {
    forge::GameObject* go = game::ObjectPooler::Instance->Instantiat("Bullet", at, forge::LookRotation({1, 0, 0}));
    auto& bullet = *go->GetComponent<game::BulletScript>();
    bullet.SetBullet(target, follow, follow ? 0.2f : 1.0f);
    return bullet;
}

}  // namespace

TEST_F(SquadScene, TheLeaderIsHitLast) {
    game::EnemyManager& enemy = *Enemy("EnemyGunfight");
    ASSERT_EQ(enemy.NumberOfSoldiers, 10);
    SoldierController& leader = SoldierAt(enemy.Soldiers, 0);
    SoldierController& last = SoldierAt(enemy.Soldiers, 9);
    ASSERT_EQ(leader.Health, 3);
    leader.TakeHit(1);
    EXPECT_EQ(leader.Health, 3);
    EXPECT_EQ(last.Health, 2) << "the newest soldier took the leader's hit";
    leader.TakeHit(2);
    EXPECT_EQ(enemy.NumberOfSoldiers, 9);
    EXPECT_TRUE(last.Anim->GetBool("Dead"));
    EXPECT_EQ(last.BodyRenderer->material().color, last.UnactiveColor) << "the dead are tinted";
    EXPECT_EQ(&last.transform().parent()->gameObject(), &game::ObjectPooler::Instance->gameObject());
    EXPECT_EQ(ActiveCopies("Money"), 1) << "a fallen enemy drops a money piece";
    world->StepSeconds(1.6f);
    EXPECT_FALSE(last.gameObject().activeSelf()) << "back to the pool 1.5 s after dying";

    // A lone leader takes hits itself: the commander, whose weapon was never set, keeps the
    // health of its data (2) and dies at the second hit, which loses the level.
    SoldierController& commander = SoldierAt(Squad().Soldiers, 0);
    ASSERT_EQ(Squad().NumberOfSoldiers, 1);
    commander.TakeHit(1);
    EXPECT_EQ(commander.Health, 1);
    EXPECT_FALSE(Gm().isLost);
    commander.TakeHit(1);
    EXPECT_EQ(Squad().NumberOfSoldiers, 0);
    EXPECT_TRUE(Squad().IsDefeated());
    EXPECT_TRUE(Gm().isLost);
}

TEST_F(SquadScene, WeaponLevelsShowOneWeaponAndOutfitAndSetHealth) {
    Squad().MakeSoldiers(1);
    SoldierController& s = SoldierAt(Squad().Soldiers, 1);
    for (int level : {2, 0, 3, 1}) {
        SCOPED_TRACE(level);
        s.SetWeapon(level, level == 3);
        EXPECT_EQ(s.Health, level + 2);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.Weapons[i]->activeSelf(), i == level);
            EXPECT_EQ(s.Cloths->_Cloths[i].Pieces[0]->activeSelf(), i == level);
        }
        EXPECT_EQ(s.Gard->activeSelf(), level == 3);
    }
}

TEST_F(SquadScene, BulletsHitTheFirstSoldierOfTheTargetsSide) {
    game::EnemyManager& enemy = *Enemy("EnemyGunfight");
    SoldierController& aimed = SoldierAt(enemy.Soldiers, 5);
    SoldierController& inTheWay = SoldierAt(enemy.Soldiers, 3);
    Squad().MakeSoldiers(2);
    SoldierController& friendTarget = SoldierAt(Squad().Soldiers, 2);
    // One enemy soldier stepped out to the side of the road, alone in the bullets' path.
    inTheWay.transform().SetPosition({-5, 0, 30});
    world->Step();

    // Fired at a player soldier, a bullet starting inside an enemy soldier passes through.
    const int healthBefore = inTheWay.Health;
    auto& friendly = BulletAt(inTheWay.transform().position() + forge::Vector3(0, 0.5f, 0), &friendTarget.transform());
    EXPECT_EQ(friendly.targetTag(), "Soldier");
    world->StepFrames(3);
    EXPECT_EQ(inTheWay.Health, healthBefore);
    // Fired at one enemy soldier, it hurts the first enemy soldier it meets.
    auto& hostile = BulletAt(inTheWay.transform().position() + forge::Vector3(-0.6f, 0.5f, 0), &aimed.transform());
    EXPECT_EQ(hostile.targetTag(), "EnemySoldier");
    world->StepFrames(3);
    EXPECT_EQ(inTheWay.Health, healthBefore - 1);
    EXPECT_FALSE(hostile.gameObject().activeSelf()) << "spent on its first hit";
    // A shot without a target hits nothing and hides after its life time.
    auto* blank = game::ObjectPooler::Instance->Instantiat("Bullet", inTheWay.transform().position());
    EXPECT_EQ(blank->GetComponent<game::BulletScript>()->targetTag(), "");
    world->StepSeconds(0.45f);
    EXPECT_TRUE(blank->activeSelf());
    world->StepSeconds(0.1f);
    EXPECT_FALSE(blank->activeSelf());
    EXPECT_TRUE(world->Logs().Contains("Auto hide"));
}

// A bullet moves along its own forward at its speed, in world space, both where the pool keeps
// it (under the holder at the origin) and hung under a parent of its own that is moved, turned
// and scaled.
TEST_F(SquadScene, BulletsFlyAlongTheirForwardUnderAnyParent) {
    auto& carrier = world->CreateGameObject("Carrier");
    carrier.transform().SetPosition({3, 1, -4});
    carrier.transform().SetRotation(forge::AngleAxis(40, forge::Vec3::up));
    carrier.transform().SetLocalScale({2, 2, 2});
    for (forge::Transform* parent : {static_cast<forge::Transform*>(nullptr), &carrier.transform()}) {
        SCOPED_TRACE(parent ? "under a moved parent" : "under the pool's holder");
        const forge::Vector3 from{0, 5, -20};
        auto& bullet = BulletAt(from, nullptr);
        bullet.SetBullet(&carrier.transform(), false, 1.0f);  // flies straight, at full speed
        if (parent) bullet.transform().SetParent(parent, true);
        const forge::Vector3 forward = bullet.transform().forward();
        const float dt = world->time().deltaTime;
        world->Step();
        const forge::Vector3 moved = bullet.transform().position() - from;
        EXPECT_NEAR(glm::length(moved), 50 * dt, 1e-3f);
        EXPECT_GT(glm::dot(glm::normalize(moved), forward), 0.9999f);
    }
}

TEST_F(SquadScene, BulletLifeIsGameTimeOverTheTimeScale) {
    forge::Time::SetTimeScale(0.2f);
    auto* bullet = game::ObjectPooler::Instance->Instantiat("Bullet", {0, 5, -20});
    const double start = world->time().time;
    StepUntil(20, [&] { return world->time().time - start >= 2.45; });
    EXPECT_TRUE(bullet->activeSelf());
    StepUntil(20, [&] { return world->time().time - start >= 2.55; });
    EXPECT_FALSE(bullet->activeSelf()) << "0.5 / 0.2 = 2.5 s of game time";
    forge::Time::SetTimeScale(1);
}

TEST_F(SquadScene, ABarrelShotHitsOnlyWithinTwoUnits) {
    auto& barrel = *Level("Barrel")->GetComponent<game::BarrelScript>();
    const forge::Vector3 centre = barrel.transform().position();
    // Entering the barrel's wide trigger 2.5 units out does nothing; the shot homes on and
    // hits when it reaches the barrel itself.
    auto& shot = BulletAt(centre + forge::Vector3(-2.5f, 0.6f, 0), &barrel.transform(), true);
    EXPECT_EQ(shot.targetTag(), "Barrel");
    EXPECT_FLOAT_EQ(shot.speed(), 10);
    world->StepFrames(2);
    EXPECT_TRUE(barrel.gameObject().activeSelf());
    EXPECT_TRUE(shot.gameObject().activeSelf());
    StepUntil(1, [&] { return !barrel.gameObject().activeSelf(); });
    EXPECT_FALSE(barrel.gameObject().activeSelf()) << "health 1: the first hit blows it up";
    EXPECT_FALSE(shot.gameObject().activeSelf());
    EXPECT_EQ(ActiveCopies("Explosion"), 1);
}

TEST_F(SquadScene, SoldiersThatCannotShootTakeNoBullet) {
    game::EnemyManager& enemy = *Enemy("EnemyNinja");
    const int before = ActiveCopies("Bullet");
    SoldierAt(enemy.Soldiers, 1).CantShoot = true;
    SoldierAt(enemy.Soldiers, 1).Shoot(nullptr, 0, false);
    EXPECT_EQ(ActiveCopies("Bullet"), before);
    SoldierAt(enemy.Soldiers, 2).Shoot(nullptr, 0, false);
    EXPECT_EQ(ActiveCopies("Bullet"), before + 1);
}

TEST_F(SquadScene, TheBombBlowsAwayTheEnemiesItLandsOn) {
    game::EnemyManager& enemy = *Enemy("EnemyGunfight");
    // A bomb does nothing to the player's soldiers.
    Squad().MakeSoldiers(1);
    SoldierAt(Squad().Soldiers, 1).BombKill({0, 0, 0});
    EXPECT_EQ(Squad().NumberOfSoldiers, 2);
    // Stepping on the bomb pad drops the bomb onto the squad's flank.
    const game::SoldierList before = enemy.Soldiers;
    Teleport(Level("BombDrop")->transform().position());
    world->StepSeconds(1.6f);
    EXPECT_LT(enemy.NumberOfSoldiers, 10);
    EXPECT_GT(enemy.NumberOfSoldiers, 0) << "the bomb takes the flank, not the squad";
    // The fallen were thrown outward, four units from where they stood.
    const forge::Vector3 bomb = Level("BombOnSquad")->transform().position();
    for (const auto& go : before) {
        if (std::find(enemy.Soldiers.begin(), enemy.Soldiers.end(), go) != enemy.Soldiers.end()) continue;
        EXPECT_TRUE(go->GetComponent<SoldierController>()->Anim->GetBool("Dead"));
        forge::Vector3 p = go->transform().position();
        p.y = bomb.y;
        EXPECT_GT(forge::Distance(p, bomb), 3.9f);
    }
}

TEST_F(SquadScene, EnemiesFireOnlyIntoTheirVisionConeUntilAware) {
    game::EnemyManager& enemy = *Enemy("EnemyNinja");
    ASSERT_EQ(enemy.InitialNumberOfSoldiers, 5);
    // A player soldier 70 degrees off the squad's forward is not seen.
    Squad().MakeSoldiers(1);
    forge::Transform& seen = SoldierAt(Squad().Soldiers, 1).transform();
    const forge::Vector3 root = enemy.transform().position();
    const float a = 70 * 3.14159265f / 180;
    const forge::Vector3 forward = enemy.transform().forward();
    const forge::Vector3 side = enemy.transform().right();
    Teleport({0, 0, 95});  // the commander out of the way, behind the squad
    Squad().FallingRayDetectors = 0;  // a soldier far from its commander is not over water
    seen.SetPosition(root + (forward * std::cos(a) + side * std::sin(a)) * 3.0f);
    enemy.CollideWithEnemy(true, game::SoldierListRef(Squad(), Squad().Soldiers));
    const int before = ActiveCopies("Bullet");
    world->StepSeconds(1.2f);
    EXPECT_FALSE(enemy.IsAware());
    EXPECT_EQ(ActiveCopies("Bullet"), before) << "nobody in view: no volley";

    // Within the cone: aware for good, and each volley is staggered by 1 / 5 s.
    const float b = 20 * 3.14159265f / 180;
    seen.SetPosition(root + (forward * std::cos(b) + side * std::sin(b)) * 3.0f);
    std::vector<double> shotTimes;
    std::vector<bool> wasActive(game::ObjectPooler::Instance->CopiesOf("Bullet").size());
    auto watch = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            world->Step();
            auto copies = game::ObjectPooler::Instance->CopiesOf("Bullet");
            for (size_t i = 0; i < copies.size(); ++i) {
                const bool active = copies[i] && copies[i]->activeSelf();
                if (active && !wasActive[i]) shotTimes.push_back(world->time().time);
                wasActive[i] = active;
            }
        }
    };
    watch(120);
    EXPECT_TRUE(enemy.IsAware());
    EXPECT_TRUE(enemy.AwareMarke->activeSelf());
    EXPECT_FALSE(enemy.CanvasHolder->gameObject().activeSelf());
    EXPECT_EQ(enemy.VisionAngle, 360);
    ASSERT_GE(shotTimes.size(), 6u);
    // Six soldiers, divisor five: the volley's shots go 0, 0.2, ... 1.0 s after its start (the
    // next volley, 0.5 s on, interleaves with them).
    for (int j = 0; j < 6; ++j) {
        const double due = shotTimes[0] + 0.2 * j;
        const bool fired = std::any_of(shotTimes.begin(), shotTimes.end(),
                                       [&](double t) { return std::abs(t - due) < 0.02; });
        EXPECT_TRUE(fired) << "no shot " << 0.2 * j << " s into the volley";
    }
    EXPECT_FALSE(std::any_of(shotTimes.begin(), shotTimes.end(), [&](double t) {
        return t > shotTimes[0] + 0.02 && t < shotTimes[0] + 0.18;
    })) << "a shot between the first two: the stagger is not 1 / 5 s";
    // Aware, it sees all round: a soldier behind it is a target now.
    seen.SetPosition(root - forward * 3.0f);
    watch(60);  // the volley under way ends
    shotTimes.clear();
    watch(60);
    EXPECT_FALSE(shotTimes.empty());
}

TEST_F(SquadScene, GatesDrawTheirSignNumberColourAndIcon) {
    auto& gate = *Level("GatePlus5")->GetComponent<game::GateScript>();
    struct Case {
        GateType type;
        int value;
        const char* text;
        bool negative;
        const char* icon;
        bool arrow;
        float arrowZ;
    };
    const Case cases[] = {
        {GateType::Multiplayer, -3, "/3", true, "textures/gate_soldier.png", false, 0},
        {GateType::Multiplayer, 3, "X3", false, "textures/gate_soldier.png", false, 0},
        {GateType::Additive, 0, "-0", false, "textures/gate_soldier.png", false, 0},
        {GateType::Additive, 10, "+10", false, "textures/gate_soldier.png", false, 0},
        {GateType::Weapon, 1, "", false, "textures/gate_weapon.png", true, 0},
        {GateType::Weapon, -1, "", true, "textures/gate_weapon.png", true, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + std::to_string(c.value));
        gate.Type = c.type;
        gate.Value = c.value;
        gate.SetGateVisual();
        EXPECT_EQ(gate.GateTextDisplay->text, c.text);
        EXPECT_EQ(gate.GateRenderer->color, c.negative ? gate.NegativeColor : gate.PositiveColor);
        EXPECT_EQ(gate.GateSpriteIcon->sprite.Path(), c.icon);
        EXPECT_EQ(gate.UpgradeArrow->activeSelf(), c.arrow);
        if (c.arrow) {
            EXPECT_NEAR(gate.UpgradeArrow->transform().localEulerAngles().z, c.arrowZ, 1e-3f);
        }
    }
}

TEST_F(SquadScene, ABuriedGateRisesAndWorksOnlyOnceActive) {
    forge::GameObject& gateObject = *Level("GatePlus5");
    auto& gate = *gateObject.GetComponent<game::GateScript>();
    gate.AutoUnactive = true;
    gate.SetGateVisual();
    forge::Transform& visual = gateObject.transform().GetChild(0);
    EXPECT_FALSE(visual.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(visual.localPosition().y, -2.5f);
    ASSERT_TRUE(WalkUntil(0, 1, 3, [&] { return CommanderAt().position().z > 13; }));
    EXPECT_EQ(Squad().NumberOfSoldiers, 1) << "a buried gate cannot be touched";
    Release();
    Teleport({0, 0, 8});
    gate.Active();
    EXPECT_TRUE(visual.gameObject().activeSelf());
    world->StepSeconds(0.8f);
    EXPECT_NEAR(visual.localPosition().y, 0, 1e-3f) << "risen from where it was buried";
    ASSERT_TRUE(WalkUntil(0, 1, 3, [&] { return !gateObject.activeSelf(); }));
    EXPECT_EQ(Squad().NumberOfSoldiers, 6);
}

TEST_F(SquadScene, RemovalsNeverGoBelowTwoAndWeaponLevelsClamp) {
    Squad().MakeSoldiers(4);
    world->Logs().Clear();
    Squad().MakeSoldiers(-10);
    EXPECT_EQ(Squad().NumberOfSoldiers, 2);
    EXPECT_TRUE(world->Logs().Contains("Remove 3"));
    Squad().MakeSoldiers(3);
    const int labels = ActiveCopies("+1");
    Squad().MakeSoldiers(0);
    EXPECT_EQ(Squad().NumberOfSoldiers, 5);
    EXPECT_EQ(ActiveCopies("+1"), labels + 4) << "no change, but the labels pop again";

    for (int i = 0; i < 5; ++i) Squad().UpgradeWeapon(true);
    EXPECT_EQ(Squad().CurrentWeaponIndex(), 3) << "four weapon models: levels 0 to 3";
    SoldierAt(Squad().Soldiers, 2).Health = 1;
    Squad().UpgradeWeapon(true);
    EXPECT_EQ(Squad().CurrentWeaponIndex(), 3);
    EXPECT_EQ(SoldierAt(Squad().Soldiers, 2).Health, 5) << "an upgrade at the top still heals";
    bool levelUpShown = false;
    for (const auto& copy : game::ObjectPooler::Instance->CopiesOf("LV"))
        if (copy && copy->activeSelf() && copy->GetComponent<game::ShowScore>()->_Text->text == "LEVEL UP")
            levelUpShown = true;
    EXPECT_TRUE(levelUpShown);
    for (int i = 0; i < 6; ++i) Squad().UpgradeWeapon(false);
    EXPECT_EQ(Squad().CurrentWeaponIndex(), 0);
    EXPECT_TRUE(Squad().LevelSigne[0]->activeSelf());
    EXPECT_FALSE(Squad().LevelSigne[3]->activeSelf());
}
