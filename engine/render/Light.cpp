/*
 * Tells the world's RenderSystem which lights are in use: each registers when enabled and
 * unregisters when disabled.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace forge {

void Light::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }
void Light::OnDisable() { world().GetSystem<RenderSystem>().Unregister(*this); }

FORGE_COMPONENT(Light);

}  // namespace forge
