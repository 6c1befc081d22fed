#include "game/ui/NumbersSystem.h"

#include <cmath>
#include <limits>

namespace game {

std::string NumbersSystem::GetVisualNumber(int Value) {
    if (Value <= 999) return std::to_string(Value);
    if (Value <= 999999) return std::to_string(Value / 1000) + "K";
    return std::to_string(Value / 1000000) + "M";
}

std::string NumbersSystem::GetVisualNumber(float Value) {
    // Truncated toward zero; values beyond int's range (or NaN) are held at its ends instead
    // of overflowing.
    if (std::isnan(Value)) return GetVisualNumber(0);
    double t = std::trunc(static_cast<double>(Value));
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return GetVisualNumber(std::numeric_limits<int>::max());
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return GetVisualNumber(std::numeric_limits<int>::min());
    return GetVisualNumber(static_cast<int>(t));
}

}  // namespace game
