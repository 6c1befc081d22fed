/*
 * Numbers the finish plates in list order at Start and hands each a reference to itself; index 0
 * becomes plate 1, and an empty slot still uses up its number.
 */
#include "game/squad/MoneyMultiplayerManager.h"

#include "engine/core/ComponentType.h"
#include "game/core/Progress.h"
#include "game/squad/MoneyMultiplayer.h"

namespace game {

void MoneyMultiplayerManager::Start() {
    for (size_t i = 0; i < MMs.size(); ++i)
        if (MoneyMultiplayer* plate = MMs[i].Get()) {
            plate->Value = static_cast<int>(i) + 1;
            plate->Manager = this;
        }
}

void MoneyMultiplayerManager::SetMax(int MaxVal) {
    MaxV = MaxVal;
    Progress::SetLevelMoney(MaxVal * 10);
}

FORGE_COMPONENT(MoneyMultiplayerManager);

}  // namespace game
