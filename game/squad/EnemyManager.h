#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextMesh.h"
#include "game/squad/SoldierList.h"

namespace game {

class EnemyController;
class FlagScrpt;
class RoadScript;

// An enemy squad guarding a stretch of the road: a leader placed in the level and soldiers from
// the pool in the player's spiral, at a fixed weapon level. It fires volleys at the player squad
// while the commander stands in its trigger, but only at soldiers in its vision cone until it
// has seen one. When its last soldier falls its trigger shrinks away, its displays go, the road
// area it guards opens and its flag plays.
class EnemyManager : public forge::Component {
public:
    forge::Ref<forge::Transform> Player;
    forge::Ref<forge::Transform> PlayerModel;
    float XMultiplayer = 1;
    SoldierList Soldiers;
    float DistanceFactor = 0.3f;
    float Radius = 0.9f;
    int NumberOfSoldiers = 0;
    forge::Ref<forge::TextMesh> SoldiersCount;
    std::vector<forge::Ref<forge::GameObject>> LevelSigne;
    int InitialNumberOfSoldiers = 5;
    forge::Color UnactiveColor{0.55f, 0.55f, 0.58f, 1};
    forge::Asset<forge::Material> SoldiersColor;
    bool AttackEnemy = false;
    forge::Ref<EnemyController> _PlayerController;
    float VisionAngle = 60;
    forge::Ref<forge::Transform> CanvasHolder;
    forge::Ref<forge::GameObject> GUI;
    std::vector<forge::Ref<forge::Image>> AttackRangeImage;
    forge::Ref<forge::GameObject> AwareMarke;
    int EnemyManagerIndex = 0;
    forge::Ref<RoadScript> Road;
    float ShootFreq = 0.5f;
    forge::Ref<FlagScrpt> Flag;
    int WeaponLevel = 0;
    bool useGard = false;

    void MakeStickMen(int Count);
    void RemoveSoldier();
    void RemoveSoldier(forge::GameObject* Go);
    void CollideWithEnemy(bool isTrigger, SoldierListRef Enemy);
    void CantShoot();
    void NinjaKill();

    bool IsAware() const { return Aware; }
    bool IsDefeated() const { return defeated; }

    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Player", Player);
        v("PlayerModel", PlayerModel);
        v("XMultiplayer", XMultiplayer);
        v("DistanceFactor", DistanceFactor);
        v("Radius", Radius);
        v("NumberOfSoldiers", NumberOfSoldiers, forge::FieldRange{0, 10000});
        v("SoldiersCount", SoldiersCount);
        v("LevelSigne", LevelSigne);
        v("InitialNumberOfSoldiers", InitialNumberOfSoldiers, forge::FieldRange{0, 10000});
        v("UnactiveColor", UnactiveColor);
        v("SoldiersColor", SoldiersColor);
        v("AttackEnemy", AttackEnemy);
        v("ShootTiming", ShootTiming);
        v("_PlayerController", _PlayerController);
        v("VisionAngle", VisionAngle);
        v("CanvasHolder", CanvasHolder);
        v("GUI", GUI);
        v("AttackRangeImage", AttackRangeImage);
        v("AwareMarke", AwareMarke);
        v("Aware", Aware);
        v("EnemyManagerIndex", EnemyManagerIndex);
        v("Road", Road);
        v("ShootFreq", ShootFreq);
        v("Flag", Flag);
        v("WeaponLevel", WeaponLevel);
        v("useGard", useGard);
        v.Method("MakeStickMen", &EnemyManager::MakeStickMen);
        v.Method("CantShoot", &EnemyManager::CantShoot);
        v.Method("NinjaKill", &EnemyManager::NinjaKill);
    }

private:
    void DisplaySoldiersCount();
    void DisplaySoldiersLevel();
    void FormatStickMen();
    void SetAttackRange();
    void ShootEnemy();
    void Defeated();
    forge::Routine RemoveCollider();
    forge::Routine KillAfter();
    forge::MaterialPtr SquadMaterial() const;

    float ShootTiming = 0;
    SoldierListRef Enemies;
    bool Aware = false;
    bool defeated = false;
};

}  // namespace game
