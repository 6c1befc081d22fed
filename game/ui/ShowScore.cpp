/*
 * Writes text and colour into one TextMesh. Numbers are wrapped in the prefix and suffix, strings
 * go in as they are, and without a label both setters do nothing.
 */
#include "game/ui/ShowScore.h"

namespace game {

void ShowScore::SetNumber(int Value, forge::Color SetCol) {
    if (!_Text) return;
    _Text->text = Pre_Simbole + std::to_string(Value) + After_Simbole;
    _Text->color = SetCol;
}

forge::Color ShowScore::PickColor() const {
    if (!RandomColors) return InitColor;
    // One t drives all four channels, so the result lies on the straight line between the two
    // colours: red from 0.2 to 0.6 at t = 0.5 gives 0.4.
    float t = forge::Random::Value();
    return {InitColor.r + (Sec_Color.r - InitColor.r) * t, InitColor.g + (Sec_Color.g - InitColor.g) * t,
            InitColor.b + (Sec_Color.b - InitColor.b) * t, InitColor.a + (Sec_Color.a - InitColor.a) * t};
}

void ShowScore::SetString(const std::string& Value) { SetString(Value, PickColor()); }

void ShowScore::SetString(const std::string& Value, forge::Color SetCol) {
    if (!_Text) return;
    _Text->text = Value;
    _Text->color = SetCol;
}

void ShowScore::OnEnable() {
    if (!ShowAtStart) return;
    // Both bounds are included.
    int number = RandomNumber ? forge::Random::RangeInclusive(MinNumber, MaxNumber) : 1;
    SetNumber(number, PickColor());
}

FORGE_COMPONENT(ShowScore);

}  // namespace game
