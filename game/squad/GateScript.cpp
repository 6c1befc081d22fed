/*
 * Draws a gate from its Type and Value, and can keep it hidden until it is called up. OnEnable()
 * redraws through SetGateVisual(), which also hides the gate when AutoUnactive is set; Active()
 * then reveals it. Code that changes Type or Value later has to call SetGateVisual() itself.
 */
#include "game/squad/GateScript.h"

#include <cstdlib>

#include "engine/core/ComponentType.h"

namespace game {

void GateScript::OnEnable() { SetGateVisual(); }

void GateScript::SetGateVisual() {
    std::string prefix;
    const forge::Asset<forge::Texture>* icon = &SoldiersSprite;
    switch (Type) {
        case GateType::Weapon:
            if (UpgradeArrow) {
                UpgradeArrow->SetActive(true);
                UpgradeArrow->transform().SetLocalEulerAngles({0, 0, Value > 0 ? 0.0f : 180.0f});
            }
            icon = &WeaponSprite;
            break;
        case GateType::Multiplayer:
            if (UpgradeArrow) UpgradeArrow->SetActive(false);
            prefix = Value > 0 ? "X" : "/";
            break;
        case GateType::Additive:
            if (UpgradeArrow) UpgradeArrow->SetActive(false);
            prefix = Value > 0 ? "+" : "-";
            break;
    }
    if (GateSpriteIcon) GateSpriteIcon->sprite = *icon;
    if (GateRenderer) GateRenderer->color = Value < 0 ? NegativeColor : PositiveColor;
    // The prefix already carries the sign, so the number is shown without it: a Multiplayer gate
    // reads "X3" for 3 and "/2" for -2.
    if (GateTextDisplay)
        GateTextDisplay->text = Type == GateType::Weapon ? prefix : prefix + std::to_string(std::abs(Value));
    // This runs on each redraw, so calling SetGateVisual() after Active() hides an AutoUnactive
    // gate again.
    if (AutoUnactive) {
        if (forge::TweenAnimation* anim = ActiveAnim.Get()) {
            anim->gameObject().SetActive(false);
            anim->transform().SetLocalPosition({0, -2.5f, 0});
        }
        if (Collider) Collider->SetEnabled(false);
    }
}

void GateScript::Active() {
    if (forge::TweenAnimation* anim = ActiveAnim.Get()) anim->gameObject().SetActive(true);
    if (Collider) Collider->SetEnabled(true);
    if (forge::TweenAnimation* anim = ActiveAnim.Get()) anim->Restart(true);
}

FORGE_COMPONENT(GateScript);

}  // namespace game
