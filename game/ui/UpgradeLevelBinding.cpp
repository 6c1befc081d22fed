/*
 * Brings an object up to its upgrade's level in two ways: an event list run once per missing
 * level, and an optional message carrying a computed value. Start makes the first pass and later
 * onShowValues events repeat it; applied and sent record what was done, so a repeat at the same
 * level adds nothing.
 */
#include "game/ui/UpgradeLevelBinding.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Listeners.h"
#include "engine/data/Messages.h"
#include "game/ui/UpgradeSystem.h"

namespace game {

void UpgradeLevelBinding::Listen(forge::Listeners<UpgradeLevelBinding>& on) {
    on(UpgradeSystem::onShowValues, &UpgradeLevelBinding::Refresh);
}

void UpgradeLevelBinding::Start() {
    // On the first frame, so the components this drives have made themselves ready (a chain
    // built, a squad formed) before levels are added on top.
    started = true;
    Apply();
}

void UpgradeLevelBinding::Refresh() {
    if (started) Apply();
}

int UpgradeLevelBinding::CurrentLevel() const {
    const UpgradeSystem* menu = UpgradeSystem::init.Get();
    return std::max(1, menu ? menu->GetUpgradeLevel(UpgradeName) : 1);
}

void UpgradeLevelBinding::Apply() {
    const int level = CurrentLevel();
    while (applied < level) {
        // Counted before the call, so an effect that leads back into Apply does not run this level
        // twice.
        ++applied;
        EachLevel.Invoke();
    }
    if (Message.empty() || level == sent) return;
    sent = level;
    forge::GameObject* target = Target.IsUnset() ? &gameObject() : Target.Get();
    if (!target) return;
    // Base 5 and PerLevel 2 at level 3 give 5 + 2 × 2 = 9. WholeNumber then drops any fraction.
    const float value = Base + PerLevel * static_cast<float>(level - 1);
    const forge::MethodArg arg = WholeNumber ? forge::MethodArg(static_cast<int>(value)) : forge::MethodArg(value);
    if (forge::SendMessage(*target, Message, arg) == 0)
        forge::Log("UpgradeLevelBinding " + UpgradeName + ": nothing on " + target->name + " takes " + Message);
}

FORGE_COMPONENT(UpgradeLevelBinding);

}  // namespace game
