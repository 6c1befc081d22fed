#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/render/Material.h"

namespace game {

// One colour scheme: colour k goes to material k.
struct Palette {
    std::vector<forge::Color> Colors;

    template <class V>
    void Reflect(V& v) {
        v("Colors", Colors);
    }
};

// Recolours a set of materials shared by the scene's objects from one of several palettes;
// every object drawn with one of those materials changes with it.
class GameColorPalette : public forge::Component {
public:
    std::vector<forge::Asset<forge::Material>> Mats;
    std::vector<Palette> palettes;

    // Material k takes colour k of palette Index, or opaque white when the palette is short.
    // An index outside `palettes` changes nothing.
    void SetPalette(int Index);

    template <class V>
    void Reflect(V& v) {
        v("Mats", Mats);
        v("palettes", palettes);
        v.Method("SetPalette", &GameColorPalette::SetPalette);
    }
};

}  // namespace game
