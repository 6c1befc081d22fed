// The territory road of the squad test level: the taken stretch grows as squads fall, and the
// gates of an opened area rise.
#include "SquadFixture.h"
#include "game/squad/GateScript.h"
#include "game/squad/RoadScript.h"

using namespace squadtest;

namespace {

class RoadOfTheLevel : public SquadScene {
protected:
    game::RoadScript& Road() { return *Level("Road")->GetComponent<game::RoadScript>(); }
};

}  // namespace

TEST_F(RoadOfTheLevel, TheFirstAreaIsTakenOnTheRoadsFirstFrame) {
    game::RoadScript& road = Road();
    ASSERT_EQ(road.Areas.size(), 3u);
    EXPECT_FLOAT_EQ(road.Areas[2].AreaEndPercentage, 0.99f) << "the last area reaches the road's end";
    EXPECT_EQ(Enemy("EnemyGunfight")->Road.Get(), &road);
    EXPECT_EQ(Enemy("EnemyGunfight")->EnemyManagerIndex, 1);
    EXPECT_EQ(Enemy("EnemyNinja")->EnemyManagerIndex, 2);
    const float end0 = road.Areas[0].AreaEndPercentage;
    EXPECT_FLOAT_EQ(road.TakenArea, end0);
    // At 0.1 of the road a second, after a 0.1 s pause.
    world->StepSeconds(0.1f + end0 / 0.1f * 0.5f);
    EXPECT_NEAR(road.VisibleBoundary(), end0 / 2, 0.02f);
    EXPECT_NEAR(road.TakenAreaMesh->clipTo, road.VisibleBoundary(), 1e-6f);
    EXPECT_NEAR(road.EnemyAreaMesh->clipFrom, road.VisibleBoundary(), 1e-6f);
    EXPECT_NEAR(road.LinePosition->percentage, road.VisibleBoundary(), 1e-6f);
    world->StepSeconds(end0 / 0.1f * 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(road.VisibleBoundary(), end0);

    // The designer's command puts both strips and the marker at its value at once.
    road.ToSetPercentage = 0.75f;
    road.SetRoadPercentage();
    EXPECT_FLOAT_EQ(road.TakenAreaMesh->clipTo, 0.75f);
    EXPECT_FLOAT_EQ(road.EnemyAreaMesh->clipFrom, 0.75f);
    EXPECT_FLOAT_EQ(road.LinePosition->percentage, 0.75f);
}

TEST_F(RoadOfTheLevel, ADefeatOpensItsAreaAndRaisesItsBuriedGates) {
    game::RoadScript& road = Road();
    auto& gate = *Level("GateBuried")->GetComponent<game::GateScript>();
    EXPECT_FALSE(gate.Collider->enabled());
    world->StepSeconds(6);  // area 0 fully drawn
    const float from = road.VisibleBoundary();
    // The gunfight squad falls (its soldiers struck down at once here).
    game::EnemyManager& enemy = *Enemy("EnemyGunfight");
    while (enemy.NumberOfSoldiers > 0) SoldierAt(enemy.Soldiers, enemy.Soldiers.size() - 1).TakeHit(100);
    const float to = road.Areas[1].AreaEndPercentage;
    EXPECT_FLOAT_EQ(road.TakenArea, to);
    world->StepSeconds(0.1f + (to - from) / 0.1f - 0.3f);
    EXPECT_LT(road.VisibleBoundary(), to);
    EXPECT_FALSE(gate.Collider->enabled()) << "the gates wait for the boundary";
    world->StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(road.VisibleBoundary(), to);
    EXPECT_NEAR(road.TakenAreaMesh->clipTo, to, 0.002f);
    EXPECT_TRUE(gate.Collider->enabled());
    EXPECT_TRUE(gate.transform().GetChild(0).gameObject().activeSelf());
    world->StepSeconds(1);
    EXPECT_NEAR(gate.transform().GetChild(0).localPosition().y, 0, 1e-3f) << "risen";
    // Opening an area already behind the drawn boundary raises its gates after the pause only.
    gate.AutoUnactive = true;
    gate.SetGateVisual();
    road.Areas[0].Gates = {&gate};
    road.OpenArea(0);
    world->StepSeconds(0.05f);
    EXPECT_FALSE(gate.Collider->enabled());
    world->StepSeconds(0.1f);
    EXPECT_TRUE(gate.Collider->enabled()) << "raised after the pause";
    EXPECT_NEAR(road.TakenAreaMesh->clipTo, to, 0.002f) << "the drawn boundary does not move back";
    EXPECT_NEAR(road.LinePosition->percentage, to, 0.002f);
}
