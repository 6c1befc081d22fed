/*
 * Translates the player's entry into and exit from the trigger into CollideWithEnemy() calls on
 * the squad's manager, which receives the player's soldier list on entry and an empty reference on
 * exit.
 */
#include "game/squad/EnemyController.h"

#include "engine/core/ComponentType.h"
#include "game/squad/EnemyManager.h"
#include "game/squad/PlayerController.h"
#include "game/squad/PlayerManager.h"

namespace game {

void EnemyController::OnTriggerEnter(forge::Collider& other) {
    if (other.gameObject().tag == "Player") StartAttacking(true, &other);
}

void EnemyController::OnTriggerExit(forge::Collider& other) {
    if (other.gameObject().tag == "Player") StartAttacking(false, nullptr);
}

void EnemyController::StartAttacking(bool _Start, forge::Collider* other) {
    EnemyManager* em = EM.Get();
    if (!em) return;
    if (!_Start || !other) {
        em->CollideWithEnemy(false, {});
        return;
    }
    auto* commander = other->gameObject().GetComponent<PlayerController>();
    PlayerManager* pm = commander ? commander->PM.Get() : nullptr;
    // Without a commander or its manager the attack still starts, but with an empty reference.
    em->CollideWithEnemy(true, pm ? SoldierListRef(*pm, pm->Soldiers) : SoldierListRef());
}

FORGE_COMPONENT(EnemyController);

}  // namespace game
