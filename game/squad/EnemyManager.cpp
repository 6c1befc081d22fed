/*
 * Runs an enemy squad from spawning to defeat around one list, Soldiers. Start() enters the
 * leader, then MakeStickMen() adds pooled soldiers and FormatStickMen() places them. The trigger
 * component reports contact through CollideWithEnemy(), which stores the opposing list and lets
 * Update() time the volleys of ShootEnemy(). DisplaySoldiersCount() also checks for defeat, so
 * code that changes Soldiers has to call it afterwards.
 */
#include "game/squad/EnemyManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/EnemyController.h"
#include "game/squad/FlagScrpt.h"
#include "game/squad/RoadScript.h"
#include "game/squad/SoldierController.h"

namespace game {

namespace {

SoldierController* SoldierOf(const forge::Ref<forge::GameObject>& go) {
    forge::GameObject* g = go.Get();
    return g ? g->GetComponent<SoldierController>() : nullptr;
}

// The angle in degrees between two directions, 0 when either is (close to) zero.
float AngleBetween(const forge::Vector3& a, const forge::Vector3& b) {
    const double denominator = std::sqrt(double(glm::dot(a, a)) * double(glm::dot(b, b)));
    if (denominator < 1e-15) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN. NaN > VisionAngle is
    // false, so ShootEnemy() would take such a target as visible.
    const double c = std::clamp(double(glm::dot(a, b)) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / std::numbers::pi);
}

}  // namespace

forge::MaterialPtr EnemyManager::SquadMaterial() const {
    // Drops the const but keeps shared ownership; no copy of the material is made here.
    return std::const_pointer_cast<forge::Material>(SoldiersColor.Shared());
}

void EnemyManager::Start() {
    if (forge::GameObject* gui = GUI.Get())
        if (forge::Camera* cam = forge::Camera::main()) {
            const forge::Vector3 facing = transform().position() - cam->transform().position();
            // When camera and squad nearly coincide there is no usable direction, so the display
            // keeps its rotation.
            if (glm::dot(facing, facing) > 1e-10f) gui->transform().SetForward(facing);
        }
    Soldiers.clear();
    forge::GameObject* leader = PlayerModel ? &PlayerModel->gameObject() : nullptr;
    // The leader has to be in the list before DisplaySoldiersCount() runs, because an empty list
    // counts as defeat. It takes slot 0, which FormatStickMen() leaves in place.
    if (leader) Soldiers.emplace_back(leader);
    if (SoldierController* s = leader ? leader->GetComponent<SoldierController>() : nullptr) {
        s->SetSoldierColor(SquadMaterial(), false);
        s->SetSoldierTag("EnemySoldier");
        s->_EnemyManager = this;
        s->_PlayerManager.Reset();
        s->SetWeapon(WeaponLevel, useGard);
    }
    DisplaySoldiersCount();
    DisplaySoldiersLevel();
    MakeStickMen(InitialNumberOfSoldiers);
    SetAttackRange();
}

void EnemyManager::SetAttackRange() {
    if (AwareMarke) AwareMarke->SetActive(false);
    // At 60 degrees the holder is turned to 150 and each image below is filled by a sixth.
    if (CanvasHolder) CanvasHolder->SetLocalEulerAngles({0, 180 - VisionAngle / 2, 0});
    for (const auto& image : AttackRangeImage)
        if (forge::Image* i = image.Get()) i->SetFillAmount(VisionAngle / 360);
}

void EnemyManager::MakeStickMen(int Count) {
    if (Count <= 0) {
        // Two members stay: with 10 in the squad, Count = -20 removes 8. The cast to int keeps a
        // squad of one at -1, so the loop does nothing, where unsigned arithmetic would wrap.
        const int k = std::min(-Count, static_cast<int>(Soldiers.size()) - 2);
        forge::Log("Remove " + std::to_string(k));
        for (int i = 0; i < k; ++i) RemoveSoldier();
    } else {
        ObjectPooler* pool = ObjectPooler::Instance.Get();
        forge::Transform* root = Player.Get();
        const forge::Vector3 at = PlayerModel ? PlayerModel->position() : transform().position();
        const forge::Quaternion rotation = root ? root->rotation() : forge::IdentityRotation();
        const forge::MaterialPtr material = SquadMaterial();
        for (int i = 0; i < Count; ++i) {
            forge::GameObject* go = pool ? pool->Instantiat("Soldier", at, rotation, root) : nullptr;
            if (!go) continue;
            if (SoldierController* s = go->GetComponent<SoldierController>()) {
                // Read before the push below, so it equals the slot the soldier is about to take.
                s->SoldierIndex = static_cast<int>(Soldiers.size());
                s->SetSoldierColor(material, false);
                s->SetSoldierTag("EnemySoldier");
                s->_EnemyManager = this;
                s->_PlayerManager.Reset();
                // CantShoot() sets this flag on its soldiers, so a reused copy could otherwise
                // bring it into this squad.
                s->CantShoot = false;
                s->UnactiveColor = UnactiveColor;
                s->SetWeapon(WeaponLevel, useGard);
            }
            DisplaySoldiersLevel();
            Soldiers.emplace_back(go);
        }
    }
    DisplaySoldiersCount();
    FormatStickMen();
}

void EnemyManager::FormatStickMen() {
    const float y = PlayerModel ? PlayerModel->localPosition().y : 0.0f;
    for (size_t i = 1; i < Soldiers.size(); ++i) {
        forge::GameObject* go = Soldiers[i].Get();
        if (!go) continue;
        // The square root spreads the soldiers evenly as the spiral grows, and Radius is really
        // the angle step in radians. With the defaults, soldier 4 gets r = 0.6 and a = 3.6, so x
        // is about -0.54 and z about -0.27. XMultiplayer above 1 widens x and narrows z by the
        // same amount.
        const float r = DistanceFactor * std::sqrt(static_cast<float>(i));
        const float a = Radius * static_cast<float>(i);
        go->transform().SetLocalPosition({XMultiplayer * r * std::cos(a), y, (2 - XMultiplayer) * r * std::sin(a)});
    }
}

void EnemyManager::RemoveSoldier() {
    // This overload takes from the back and stops at one entry, so it cannot cause a defeat.
    if (Soldiers.size() <= 1) return;
    forge::Ref<forge::GameObject> last = Soldiers.back();
    Soldiers.pop_back();
    if (forge::GameObject* go = last.Get()) go->SetActive(false);
    FormatStickMen();
    DisplaySoldiersCount();
}

// Can remove the leader and the last member too, which leads to Defeated(). The others keep their
// places, and an object no longer listed is ignored, so reporting it twice doesn't lower the count
// again.
void EnemyManager::RemoveSoldier(forge::GameObject* Go) {
    if (!Go) return;
    auto it = std::find(Soldiers.begin(), Soldiers.end(), Go);
    if (it == Soldiers.end()) return;
    Soldiers.erase(it);
    DisplaySoldiersCount();
}

void EnemyManager::DisplaySoldiersCount() {
    NumberOfSoldiers = static_cast<int>(Soldiers.size());
    if (SoldiersCount) SoldiersCount->text = std::to_string(NumberOfSoldiers);
    if (NumberOfSoldiers <= 0) Defeated();
}

void EnemyManager::DisplaySoldiersLevel() {
    for (size_t i = 0; i < LevelSigne.size(); ++i)
        if (forge::GameObject* sign = LevelSigne[i].Get()) sign->SetActive(static_cast<int>(i) == WeaponLevel);
}

void EnemyManager::Update() {
    if (!AttackEnemy) return;
    // ShootFreq is an interval in seconds, not a rate. The clock keeps its value while the attack
    // is off, so a new contact resumes the old wait.
    if (ShootTiming < ShootFreq) {
        ShootTiming += world().time().deltaTime;
    } else {
        ShootTiming = 0;
        ShootEnemy();
    }
}

void EnemyManager::ShootEnemy() {
    SoldierList* enemies = Enemies.Get();
    if (!enemies || enemies->empty()) {
        if (_PlayerController) _PlayerController->StartAttacking(false, nullptr);
        return;
    }
    const forge::Vector3 forward = Player ? Player->forward() : transform().forward();
    const forge::Vector3 own = transform().position();
    forge::GameObject* target = nullptr;
    // Searched from the back, so the last listed soldier within view becomes the target of the
    // whole volley.
    for (size_t i = enemies->size(); i-- > 0;) {
        forge::GameObject* go = (*enemies)[i].Get();
        if (!go) continue;
        if (AngleBetween(go->transform().position() - own, forward) > VisionAngle) continue;
        target = go;
        if (!Aware) {
            Aware = true;
            if (AwareMarke) AwareMarke->SetActive(true);
            if (CanvasHolder) CanvasHolder->gameObject().SetActive(false);
            // AngleBetween() returns at most 180, so from now on the vision test rejects nobody.
            VisionAngle = 360;
        }
        break;
    }
    if (!target) return;
    // The stagger divides by the squad's starting size, so the volley keeps its spacing as the
    // squad shrinks.
    const float step = 1.0f / static_cast<float>(std::max(InitialNumberOfSoldiers, 1));
    const forge::Ref<forge::Transform> aim(&target->transform());
    // With 5 initial soldiers the step is 0.2: the leader gets 0 and the sixth member 1.0.
    for (size_t j = 0; j < Soldiers.size(); ++j)
        if (SoldierController* s = SoldierOf(Soldiers[j])) s->Shoot(aim, static_cast<float>(j) * step, false);
}

void EnemyManager::Defeated() {
    // Further count updates at zero must not open the road area or restart the flag again.
    if (defeated) return;
    defeated = true;
    StartRoutine(RemoveCollider());
    if (CanvasHolder) CanvasHolder->gameObject().SetActive(false);
    if (GUI) GUI->SetActive(false);
    if (Road) Road->OpenArea(EnemyManagerIndex);
    if (Flag) Flag->OpenFlag();
}

forge::Routine EnemyManager::RemoveCollider() {
    forge::Ref<forge::SphereCollider> sphere =
        Player ? Player->gameObject().GetComponent<forge::SphereCollider>() : nullptr;
    while (forge::SphereCollider* s = sphere.Get()) {
        co_await forge::EndOfFrame();
        // The collider may have been destroyed during the wait, so the reference is resolved again
        // before use.
        if (!(s = sphere.Get())) break;
        if (s->radius() > 0) {
            // Shrinks by 4 units per second, so a radius of 6 lasts about 1.5 seconds; the pass
            // after it reaches 0 disables the collider.
            s->SetRadius(std::max(s->radius() - world().time().deltaTime * 4, 0.0f));
            continue;
        }
        s->SetEnabled(false);
        break;
    }
}

void EnemyManager::CollideWithEnemy(bool isTrigger, SoldierListRef Enemy) {
    AttackEnemy = isTrigger;
    Enemies = Enemy;
}

// The flag is set at once, while the hits follow 0.4 seconds later through KillAfter().
void EnemyManager::CantShoot() {
    for (const auto& go : Soldiers)
        if (SoldierController* s = SoldierOf(go)) s->CantShoot = true;
    StartRoutine(KillAfter());
}

forge::Routine EnemyManager::KillAfter() {
    co_await forge::Wait(0.4f);
    NinjaKill();
}

void EnemyManager::NinjaKill() {
    for (size_t index = 0; index < Soldiers.size(); ++index)
        if (SoldierController* s = SoldierOf(Soldiers[index])) s->TakeHit(10);
}

FORGE_COMPONENT(EnemyManager);

}  // namespace game
