/*
 * Pulses the current World's haptics back end; without either, nothing happens.
 */
#include "engine/audio/Haptics.h"

#include "engine/core/World.h"

namespace forge {

void Haptics::Pulse() {
    World* world = World::Current();
    if (!world || !world->backends().haptics) return;
    world->backends().haptics->Pulse();
}

}  // namespace forge
