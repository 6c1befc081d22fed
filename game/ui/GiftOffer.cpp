/*
 * Offers the prize through the GiftScript on the same object, which sends the player's answer back
 * to PrizeTaken by name.
 */
#include "game/ui/GiftOffer.h"

#include "engine/core/ComponentType.h"
#include "engine/store/SavedValues.h"
#include "game/core/Progress.h"
#include "game/ui/GiftScript.h"

namespace game {

// An empty OnceKey never counts as answered, so such an offer returns at each start.
bool GiftOffer::Answered() const { return !OnceKey.empty() && forge::Prefs::GetInt(OnceKey) > 0; }

void GiftOffer::Start() {
    if (Answered()) {
        if (GiftScript* popup = GetComponent<GiftScript>())
            if (forge::GameObject* shown = popup->MainPrizeHolder.Get()) shown->SetActive(false);
        return;
    }
    if (OfferOnStart) Offer();
}

void GiftOffer::Offer() {
    if (Answered()) return;
    // The popup on this object, not whichever popup was made last.
    if (GiftScript* popup = GetComponent<GiftScript>()) popup->ShowGift(Prize, "PrizeTaken", Title, AdjustScale);
}

void GiftOffer::PrizeTaken(bool Taken) {
    if (Answered()) return;
    // A refusal stores the key too; once stored, a repeated answer pays nothing.
    if (!OnceKey.empty()) forge::Prefs::SetInt(OnceKey, 1);
    if (Taken && RewardMoney > 0) Progress::AddMoney(RewardMoney);
}

FORGE_COMPONENT(GiftOffer);

}  // namespace game
