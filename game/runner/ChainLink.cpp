/*
 * Knocks a part off the runner's chain. Cut has PlayerScript drop the part at once and hide it
 * after CutDelay, while a tween shrinks it over the same time. Awake records the full size, which
 * OnEnable puts back when the part is switched on again for reuse.
 */
#include "game/runner/ChainLink.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/runner/PlayerScript.h"
#include "game/services/ReactionsManager.h"

namespace game {

void ChainLink::Awake() { shownScale = transform().localScale(); }

void ChainLink::OnEnable() {
    // A reused part comes back whole.
    forge::Tween::Kill(transform());
    // Set after the tween is stopped, or a shrink still running could overwrite the restored size.
    transform().SetLocalScale(shownScale);
}

void ChainLink::Cut() {
    PlayerScript* runner = PlayerScript::init.Get();
    if (!runner) return;
    const bool inChain = std::any_of(runner->Raw.begin(), runner->Raw.end(), [&](const forge::Ref<forge::Transform>& t) {
        return t.Get() == &transform();
    });
    // Parts already knocked off (still shrinking) or standing aside are not cut twice.
    if (!inChain) return;
    runner->RemoveBody(gameObject(), CutDelay);
    forge::Tween::Scale(transform(), 0.0f, CutDelay, forge::Ease::InBack);
    if (GameManager* gm = GameManager::inst.Get()) gm->PlaySound(std::string("PowerDown"));
    if (ReactionsManager* reactions = ReactionsManager::init.Get())
        reactions->EmojyType(false, transform().position() + forge::Vec3::up * 1.5f);
}

FORGE_COMPONENT(ChainLink);

}  // namespace game
