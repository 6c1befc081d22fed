/*
 * Wears down a barrel's Health; at zero or below it requests a pooled "Explosion" at its position
 * and deactivates the barrel.
 */
#include "game/squad/BarrelScript.h"

#include "engine/core/ComponentType.h"
#include "game/services/ObjectPooler.h"

namespace game {

void BarrelScript::TakeHit(int hit) {
    Health -= hit;
    if (Health <= 0) Exploid();
}

void BarrelScript::Exploid() {
    if (ObjectPooler* pool = ObjectPooler::Instance.Get()) pool->Instantiat("Explosion", transform().position());
    gameObject().SetActive(false);
}

FORGE_COMPONENT(BarrelScript);

}  // namespace game
