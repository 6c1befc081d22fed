/*
 * Keeps a pad's price label, progress ring and remaining stock, and switches the pad off once the
 * stock is gone.
 */
#include "game/squad/SoldiersMakler.h"

#include <string>

#include "engine/core/ComponentType.h"

namespace game {

void SoldiersMakler::OnEnable() {
    if (PriceText) PriceText->text = std::to_string(SoldierPrice);
}

void SoldiersMakler::startMakingSoldier() {
    if (Timer) Timer->SetFillAmount(0);
}

void SoldiersMakler::MakingSoldier(float T) {
    if (Timer) Timer->SetFillAmount(T);
}

void SoldiersMakler::EndMakingSoldier() {
    if (Timer) Timer->SetFillAmount(0);
}

void SoldiersMakler::Take() {
    AvielableSoldiers -= 1;
    // With a stock of 1, this sale leaves 0 and the pad goes inactive.
    if (AvielableSoldiers <= 0) gameObject().SetActive(false);
}

FORGE_COMPONENT(SoldiersMakler);

}  // namespace game
