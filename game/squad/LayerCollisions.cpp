/*
 * Switches off collisions for each listed layer pair once, in Awake; later list changes do nothing
 * here.
 */
#include "game/squad/LayerCollisions.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/Physics.h"

namespace game {

void LayerCollisions::Awake() {
    for (const LayerPair& pair : Separate) forge::Physics::IgnoreLayerCollision(pair.a, pair.b, true);
}

FORGE_COMPONENT(LayerCollisions);

}  // namespace game
