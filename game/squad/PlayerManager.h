#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/ui/TextMesh.h"
#include "game/squad/SoldierList.h"
#include "game/squad/WaterBounds.h"

namespace game {

class PlayerController;
class SoldierController;

// The player's squad: the commander's model as leader, first in the list, and every other
// soldier in a spiral around it in the commander's local space. It grows and shrinks through
// gates and makers, changes weapon for all at once, fires volleys at an enemy squad while the
// commander stands in its trigger, loses soldiers at its rim over water, and tells the
// commander when nobody is left.
class PlayerManager : public forge::Component {
public:
    static forge::Slot<PlayerManager> init;

    forge::Ref<forge::Transform> Player;
    forge::Ref<forge::Transform> PlayerModel;
    float XMultiplayer = 1;
    forge::Ref<PlayerController> _PlayerController;
    int NumberOfSoldiers = 0;
    SoldierList Soldiers;
    float DistanceFactor = 0.3f;
    float Radius = 0.9f;
    float FallingRayDetectors = 6;
    int FloorMasks = static_cast<int>(forge::Physics::AllLayers);
    forge::Ref<forge::TextMesh> SoldiersCount;
    std::vector<forge::Ref<forge::GameObject>> LevelSigne;
    bool AttackEnemy = false;
    forge::Asset<forge::Material> SoldiersColor;
    forge::Color UnactiveColor{0.55f, 0.55f, 0.58f, 1};
    bool WalkingOnWater = false;
    float ShootFreq = 0.5f;
    // The most soldiers the squad holds, the leader included: what the scene's soldier pool
    // keeps for the player beside the enemy squads. Gains beyond it are dropped, so a chain of
    // multiplying gates never takes soldiers that are still in use.
    int MaxSoldiers = 300;

    void MakeSoldiers(int Count);
    void RemoveSoldier();
    void RemoveSoldier(forge::GameObject* Go);
    void FormatStickMen(bool showEffect);
    void FallingAt(const forge::Vector3& Pos);
    void UpgradeWeapon(bool Upgrade);
    void CollideWithEnemy(bool isTrigger, SoldierListRef Enemy);

    int CurrentWeaponIndex() const { return CurrenWeaponIndex; }
    int MaxWeaponIndex() const { return MaxWeapons; }
    bool IsDefeated() const { return Defeated; }
    bool IsFull() const { return static_cast<int>(Soldiers.size()) >= MaxSoldiers; }
    const SoldierListRef& EnemyList() const { return Enemies; }
    // A soldier of the squad turned itself (to aim a shot, or back after one): the next
    // animation pass faces it like the commander again.
    void SoldierTurned(SoldierController& soldier);

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("Player", Player);
        v("PlayerModel", PlayerModel);
        v("XMultiplayer", XMultiplayer);
        v("_PlayerController", _PlayerController);
        v("NumberOfSoldiers", NumberOfSoldiers, forge::FieldRange{0, 10000});
        v("DistanceFactor", DistanceFactor);
        v("Radius", Radius);
        v("FallingRayDetectors", FallingRayDetectors);
        v("FloorMasks", FloorMasks);
        v("CurrenWeaponIndex", CurrenWeaponIndex);
        v("MaxWeapons", MaxWeapons);
        v("SoldiersCount", SoldiersCount);
        v("LevelSigne", LevelSigne);
        v("AttackEnemy", AttackEnemy);
        v("SoldiersColor", SoldiersColor);
        v("ShootTiming", ShootTiming);
        v("UnactiveColor", UnactiveColor);
        v("Defeated", Defeated);
        v("WalkingOnWater", WalkingOnWater);
        v("ShootFreq", ShootFreq);
        v("MaxSoldiers", MaxSoldiers, forge::FieldRange{1, 10000});
        v.Method("MakeSoldiers", &PlayerManager::MakeSoldiers);
        v.Method("UpgradeWeapon", &PlayerManager::UpgradeWeapon);
    }

private:
    void DisplaySoldiersCount();
    void DisplaySoldiersLevel();
    void ShootEnemy();
    void UpdateStickMenAnimation();
    void Raycasting();
    float RimRayHeight(const forge::Vector3& leader) const;
    void Dead();
    void ShowLabel(const char* tag, const forge::Vector3& position, const std::string& text, forge::Color color,
                   bool ownColor);
    forge::MaterialPtr SquadMaterial() const;

    // The controller of each soldier in `Soldiers`, by the same index, looked up once rather
    // than every frame; an entry whose object no longer stands at its index is looked up afresh.
    struct Member {
        forge::Ref<SoldierController> soldier;
    };
    SoldierController* MemberAt(size_t i);

    std::vector<Member> members;

    // What the last animation pass gave every soldier. While none of it changes, soldiers only
    // leave their walk and facing when they turn themselves, and only those are looked at.
    struct AnimationPass {
        bool valid = false;
        forge::Vector2 movement{0, 0};
        forge::Quaternion facing{1, 0, 0, 0};
        forge::Quaternion parent{1, 0, 0, 0};
        size_t size = 0;
        forge::Ref<forge::GameObject> last;
        uint64_t roster = 0;
    };
    void FaceLikeCommander(SoldierController& s, const forge::Vector2& movement, const forge::Quaternion& facing);
    AnimationPass lastPass;
    uint64_t roster = 0;  // bumped by every change of `Soldiers` made here
    std::vector<forge::Ref<SoldierController>> turned;
    WaterBounds water;
    int CurrenWeaponIndex = 0;
    int MaxWeapons = 0;
    SoldierListRef Enemies;
    float ShootTiming = 0;
    bool Defeated = false;
};

}  // namespace game
