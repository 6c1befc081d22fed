#include "game/squad/SoldierController.h"

#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/PlayerManager.h"
#include "game/squad/BulletScript.h"

namespace game {

namespace {
void SetActive(const forge::Ref<forge::GameObject>& object, bool active) {
    if (forge::GameObject* g = object.Get()) g->SetActive(active);
}
}  // namespace

void SoldierController::OnEnable() {
    if (Box) Box->SetEnabled(false);
    if (Capsule) Capsule->SetEnabled(true);
    gameObject().SetLayer(kAliveLayer);
    SetActive(Body, true);
    if (Anim) {
        Anim->SetBool("Tpos", false);
        Anim->SetBool("Dead", false);
    }
}

void SoldierController::SetWeapon(int _Index, bool UseGard) {
    // The same level again leaves its model shown: hiding and showing it would only switch
    // the model's whole subtree off and on, once per soldier of a squad that joins.
    if (WeaponIndex != _Index && WeaponIndex >= 0 && WeaponIndex < static_cast<int>(Weapons.size()))
        SetActive(Weapons[WeaponIndex], false);
    WeaponIndex = _Index;
    if (_Index >= 0 && _Index < static_cast<int>(Weapons.size())) SetActive(Weapons[_Index], true);
    if (Cloths) Cloths->SetCloth(_Index, 0);
    Health = _Index + 2;
    SetActive(Gard, UseGard);
}

void SoldierController::SetSoldierColor(const forge::MaterialPtr& Mat, bool ShowHat) {
    // A pooled soldier back in the same squad already wears its colour: setting it again would
    // only copy the material's handle and path, once per soldier of a squad that joins.
    if (Mat && BodyRenderer && !BodyRenderer->UsesSharedMaterial(Mat.get())) BodyRenderer->SetSharedMaterial(Mat);
    if (HateRenderer) HateRenderer->gameObject().SetActive(ShowHat);
}

void SoldierController::SetSoldierTag(const std::string& Tag) {
    if (!Tag.empty()) gameObject().tag = Tag;
}

void SoldierController::Shoot(forge::Ref<forge::Transform> Target, float Delay, bool isBarrel) {
    if (CantShoot) return;
    // A volley's shot at a soldier is one wait and one call: it waits without a routine of
    // its own. A shot asked for now goes out in this frame; the stagger gives the others
    // delays. A barrel shot turns the soldier back after a second wait, so it stays a routine,
    // as does a shot from a soldier that is not in play (which only says it does not start).
    if (isBarrel || !gameObject().ActiveInHierarchy()) {
        StartRoutine(ShootDelay(Target, Delay, isBarrel));
    } else if (Delay > 0) {
        world().Routines().StartAfter(*this, Delay, &SoldierController::FireLater, Target);
    } else {
        Fire(Target.Get(), false);
    }
}

void SoldierController::FireLater(forge::Component& self, forge::Object* target) {
    static_cast<SoldierController&>(self).Fire(static_cast<forge::Transform*>(target), false);
}

void SoldierController::Fire(forge::Transform* target, bool isBarrel) {
    // The bullet leaves the muzzle as it points before the soldier turns to the target.
    ObjectPooler* pool = ObjectPooler::Instance.Get();
    forge::Transform& muzzle = Nuzzel ? *Nuzzel : transform();
    forge::GameObject* bullet = pool ? pool->Instantiat("Bullet", muzzle.position(), muzzle.rotation()) : nullptr;
    if (!target) return;
    forge::Vector3 to = target->position() - transform().position();
    to.y = 0;
    if (glm::dot(to, to) > 1e-10f) {
        transform().SetForward(to);
        if (PlayerManager* pm = _PlayerManager.Get()) pm->SoldierTurned(*this);
    }
    if (bullet)
        if (auto* b = bullet->GetComponent<BulletScript>()) b->SetBullet(target, isBarrel, isBarrel ? 0.2f : 1.0f);
}

forge::Routine SoldierController::ShootDelay(forge::Ref<forge::Transform> Target, float Delay, bool isBarrel) {
    if (Delay > 0) co_await forge::Wait(Delay);
    const forge::Quaternion before = transform().localRotation();
    Fire(Target.Get(), isBarrel);
    if (!isBarrel) co_return;
    co_await forge::Wait(0.5f);
    transform().SetLocalRotation(before);
    if (PlayerManager* pm = _PlayerManager.Get()) pm->SoldierTurned(*this);
}

void SoldierController::TakeHit(int Hit) {
    if (SoldierIndex == 0) {
        // The leader falls last: while its squad has others, the newest of them takes the hit.
        const SoldierList* list = nullptr;
        if (PlayerManager* pm = _PlayerManager.Get())
            list = &pm->Soldiers;
        else if (EnemyManager* em = _EnemyManager.Get())
            list = &em->Soldiers;
        int n = 0;
        if (PlayerManager* pm = _PlayerManager.Get())
            n = pm->NumberOfSoldiers;
        else if (EnemyManager* em = _EnemyManager.Get())
            n = em->NumberOfSoldiers;
        if (n >= 2 && list && static_cast<size_t>(n - 1) < list->size()) {
            forge::GameObject* last = (*list)[static_cast<size_t>(n - 1)].Get();
            auto* other = last ? last->GetComponent<SoldierController>() : nullptr;
            // A leader that somehow stands last would pass the hit to itself for ever.
            if (other && other != this) other->TakeHit(Hit);
            return;
        }
    }
    Health -= Hit;
    if (Health < 1) Dead();
}

void SoldierController::Dead() {
    SetActive(Gard, false);
    if (Capsule) Capsule->SetEnabled(false);
    if (Anim) Anim->SetBool("Dead", true);
    if (BodyRenderer) BodyRenderer->material().color = UnactiveColor;
    ObjectPooler* pool = ObjectPooler::Instance.Get();
    if (EnemyManager* em = _EnemyManager.Get()) {
        em->RemoveSoldier(&gameObject());
        if (pool) pool->Instantiat("Money", transform().position());
    }
    if (PlayerManager* pm = _PlayerManager.Get()) pm->RemoveSoldier(&gameObject());
    if (pool) transform().SetParent(&pool->transform(), true);
    StartRoutine(UnactiveDelay());
}

forge::Routine SoldierController::UnactiveDelay() {
    co_await forge::Wait(1.5f);
    gameObject().SetActive(false);
}

void SoldierController::GoDown(forge::Transform* Parent, const forge::Vector3& MoveTo) {
    if (Box) Box->SetEnabled(true);
    if (Capsule) Capsule->SetEnabled(false);
    gameObject().SetLayer(kFallenLayer);
    if (Anim) Anim->SetFloat("Speed", 0);
    forge::Tween::Kill(transform());
    transform().SetParent(Parent, true);
    transform().SetPosition(MoveTo);
    SetActive(Body, false);
    if (Anim) Anim->SetBool("Dead", true);
    if (ObjectPooler* pool = ObjectPooler::Instance.Get())
        pool->Instantiat("Splash", transform().position() + forge::Vec3::up * (transform().localScale().y * 1.6f));
}

void SoldierController::HatEffect() {
    SetActive(HateHolder, false);
    SetActive(HateHolder, true);
}

void SoldierController::BombKill(const forge::Vector3& BombPos) {
    if (!_EnemyManager) return;
    const forge::Vector3 p = transform().position();
    forge::Vector3 d = p - BombPos;
    const float length = glm::length(d);
    d = length > 1e-5f ? d / length : forge::Vector3(0, 0, 0);
    forge::Tween::LocalMove(transform(), {p.x + 4 * d.x, p.y, p.z + 4 * d.z}, 0.8f, forge::Ease::OutBack);
    Dead();
}

FORGE_COMPONENT(SoldierController);

}  // namespace game
