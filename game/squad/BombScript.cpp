/*
 * Passes the bomb's own position to BombKill() on objects tagged "EnemySoldier"; those without a
 * SoldierController are left alone.
 */
#include "game/squad/BombScript.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Collider.h"
#include "game/squad/SoldierController.h"

namespace game {

void BombScript::OnTriggerEnter(forge::Collider& other) {
    if (other.gameObject().tag != "EnemySoldier") return;
    if (auto* soldier = other.gameObject().GetComponent<SoldierController>()) soldier->BombKill(transform().position());
}

FORGE_COMPONENT(BombScript);

}  // namespace game
