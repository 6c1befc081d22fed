#include "game/services/GameColorPalette.h"

#include "engine/core/ComponentType.h"

namespace game {

void GameColorPalette::SetPalette(int Index) {
    if (Index < 0 || Index >= static_cast<int>(palettes.size())) return;
    const std::vector<forge::Color>& colors = palettes[static_cast<size_t>(Index)].Colors;
    for (size_t k = 0; k < Mats.size(); ++k) {
        // Materials are shared and edited in place (assets hold them as const only so that
        // loading cannot change them by accident).
        auto material = std::const_pointer_cast<forge::Material>(Mats[k].Shared());
        if (!material) continue;
        material->color = k < colors.size() ? colors[k] : forge::Color::White();
    }
}

FORGE_COMPONENT(GameColorPalette);

}  // namespace game
