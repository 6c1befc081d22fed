/*
 * Joins the prefix and the given text into one log message.
 */
#include "game/demo/DemoAnnouncer.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"

namespace game {

FORGE_COMPONENT(DemoAnnouncer);

void DemoAnnouncer::Say(std::string text) { forge::Log(Prefix + text); }

}  // namespace game
