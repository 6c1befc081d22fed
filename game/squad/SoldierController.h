#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/services/ClothingScript.h"

namespace game {

class EnemyManager;
class PlayerManager;

// One fighter of a squad, player's or enemy's. It shows the weapon and outfit of its squad's
// weapon level, keeps its health, carries out the shots its squad asks for, takes hits, dies,
// falls into water and is blown away by bombs. Soldiers come from the pool under "Soldier" and
// go back to it by being deactivated; the leader of a squad is part of the level instead.
class SoldierController : public forge::Component {
public:
    static constexpr int kAliveLayer = 11;
    static constexpr int kFallenLayer = 0;

    int SoldierIndex = 0;
    std::vector<forge::Ref<forge::GameObject>> Weapons;
    forge::Ref<forge::BoxCollider> Box;
    forge::Ref<forge::CapsuleCollider> Capsule;
    forge::Ref<forge::Animator> Anim;
    forge::Ref<forge::GameObject> Body;
    forge::Ref<forge::MeshRenderer> HateRenderer;
    forge::Ref<forge::SkinnedMeshRenderer> BodyRenderer;
    forge::Color UnactiveColor{0.55f, 0.55f, 0.58f, 1};
    forge::Ref<forge::Transform> Nuzzel;
    forge::Ref<ClothingScript> Cloths;
    int Health = 1;
    bool CantShoot = false;
    forge::Ref<EnemyManager> _EnemyManager;
    forge::Ref<PlayerManager> _PlayerManager;
    forge::Ref<forge::GameObject> HateHolder;
    forge::Ref<forge::GameObject> Gard;
    // The walking values ("X Direction", "Y Direction") the player squad last gave `Anim`. Only
    // the squad's per-frame pass writes them on a soldier, so an unchanged value is not written
    // again; it belongs to the soldier, not to its place in a list, as a pooled soldier comes
    // back at any place.
    forge::Vector2 SquadMovement{std::numeric_limits<float>::quiet_NaN(), 0};
    // Where the player squad's last full animation pass found this soldier in its list, so that
    // a soldier reporting a turn is known for a member in constant time.
    size_t squadPlace = 0;

    void SetWeapon(int _Index, bool UseGard);
    void SetSoldierColor(const forge::MaterialPtr& Mat, bool ShowHat);
    void SetSoldierTag(const std::string& Tag);
    void Shoot(forge::Ref<forge::Transform> Target, float Delay, bool isBarrel);
    void TakeHit(int Hit);
    void GoDown(forge::Transform* Parent, const forge::Vector3& MoveTo);
    void HatEffect();
    void BombKill(const forge::Vector3& BombPos);

    int CurrentWeaponIndex() const { return WeaponIndex; }

    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("SoldierIndex", SoldierIndex);
        v("WeaponIndex", WeaponIndex);
        v("Weapons", Weapons);
        v("Box", Box);
        v("Capsule", Capsule);
        v("Anim", Anim);
        v("Body", Body);
        v("HateRenderer", HateRenderer);
        v("BodyRenderer", BodyRenderer);
        v("UnactiveColor", UnactiveColor);
        v("Nuzzel", Nuzzel);
        v("Cloths", Cloths);
        v("Health", Health);
        v("CantShoot", CantShoot);
        v("_EnemyManager", _EnemyManager);
        v("_PlayerManager", _PlayerManager);
        v("HateHolder", HateHolder);
        v("Gard", Gard);
        v.Method("HatEffect", &SoldierController::HatEffect);
        v.Method("TakeHit", &SoldierController::TakeHit);
    }

private:
    void Dead();
    // One shot: a bullet from the pool at the muzzle, the soldier turned to `target` (if any)
    // and the bullet aimed at it.
    void Fire(forge::Transform* target, bool isBarrel);
    static void FireLater(forge::Component& self, forge::Object* target);
    forge::Routine ShootDelay(forge::Ref<forge::Transform> Target, float Delay, bool isBarrel);
    forge::Routine UnactiveDelay();

    int WeaponIndex = 0;
};

}  // namespace game
