#include "game/ui/GiftOffer.h"

#include "engine/core/ComponentType.h"
#include "game/core/Progress.h"
#include "game/ui/GiftScript.h"

namespace game {

void GiftOffer::Start() {
    if (OfferOnStart) Offer();
}

void GiftOffer::Offer() {
    // The popup on this object, not whichever popup was made last.
    if (GiftScript* popup = GetComponent<GiftScript>()) popup->ShowGift(Prize, "PrizeTaken", Title, AdjustScale);
}

void GiftOffer::PrizeTaken(bool Taken) {
    if (Taken && RewardMoney > 0) Progress::AddMoney(RewardMoney);
}

FORGE_COMPONENT(GiftOffer);

}  // namespace game
