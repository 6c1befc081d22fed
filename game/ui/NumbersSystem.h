#pragma once
#include <string>

namespace game {

// Short texts for large numbers: below 1000 as they are, then whole thousands with "K", from a
// million whole millions with "M" (1999 -> "1K").
struct NumbersSystem {
    static std::string GetVisualNumber(int Value);
    static std::string GetVisualNumber(float Value);
};

}  // namespace game
