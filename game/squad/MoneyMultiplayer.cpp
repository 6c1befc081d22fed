/*
 * Turns a "Player" contact into level money: touching plate 3 reports 3 to the manager, if there
 * is one, and sets the money to 30.
 */
#include "game/squad/MoneyMultiplayer.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "game/core/Progress.h"
#include "game/squad/MoneyMultiplayerManager.h"

namespace game {

void MoneyMultiplayer::OnTriggerEnter(forge::Collider& other) {
    if (other.gameObject().tag != "Player") return;
    forge::Log("Set Max To " + std::to_string(Value));
    if (Manager) Manager->Touched(Value);
    Progress::SetLevelMoney(Value * 10);
}

FORGE_COMPONENT(MoneyMultiplayer);

}  // namespace game
