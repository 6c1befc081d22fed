#pragma once
#include <vector>

#include "engine/core/World.h"

namespace game {

// One outfit: every part of it, and which of those are the upper body, lower body and hair
// (the pieces another outfit may borrow).
struct Cloth {
    std::vector<forge::Ref<forge::GameObject>> Pieces;
    std::vector<forge::Ref<forge::GameObject>> Top;  // kept for data; not read
    std::vector<forge::Ref<forge::GameObject>> Bottom;
    std::vector<forge::Ref<forge::GameObject>> Hair;

    template <class V>
    void Reflect(V& v) {
        v("Pieces", Pieces);
        v("Top", Top);
        v("Bottom", Bottom);
        v("Hair", Hair);
    }
};

// Dresses a character in one of its outfits by switching the outfits' parts on and off, and
// may borrow the hair (and the lower body) of the next outfit for more variety.
class ClothingScript : public forge::Component {
public:
    bool RandomCloth = false;
    bool SetInitClothIndex = false;
    int InitClothIndex = 0;
    int SetClothButton = 0;
    std::vector<Cloth> _Cloths;
    int CurrenIndex = 0;

    // Wears outfit ClothsIndex (taken round the number of outfits); with GetFromNextCloth 1
    // the next outfit's hair, with 2 or more its hair and lower body as well.
    void SetCloth(int ClothsIndex, int GetFromNextCloth);
    void SetCloth_InitialIndex();

    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("RandomCloth", RandomCloth);
        v("SetInitClothIndex", SetInitClothIndex);
        v("InitClothIndex", InitClothIndex);
        v("SetClothButton", SetClothButton);
        v("_Cloths", _Cloths);
        v("CurrenIndex", CurrenIndex);
        v.Method("SetCloth_InitialIndex", &ClothingScript::SetCloth_InitialIndex);
    }

private:
    // Collects every part of every outfit once, in outfit order.
    void initlize();
    static void SetAllActive(const std::vector<forge::Ref<forge::GameObject>>& parts, bool active);

    // Rebuilt on every enable rather than copied: a copy's parts are its own objects.
    std::vector<forge::Ref<forge::GameObject>> AllCloths;
    // The outfit the last SetCloth left on without borrowing, every part as it has it (-1:
    // none yet, or borrowed parts). Worn again, nothing would switch: a pooled soldier given
    // the squad's weapon level again reads none of its parts.
    int dressed = -1;
    bool initialized = false;
};

}  // namespace game
