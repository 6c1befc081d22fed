#include "game/services/ClothingScript.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void ClothingScript::initlize() {
    AllCloths.clear();
    for (const Cloth& cloth : _Cloths)
        for (const forge::Ref<forge::GameObject>& piece : cloth.Pieces)
            // A part that is gone cannot be dressed; leaving it out lets a character whose
            // parts are all gone report that it has none.
            if (piece && std::find(AllCloths.begin(), AllCloths.end(), piece) == AllCloths.end())
                AllCloths.push_back(piece);
    initialized = true;
}

void ClothingScript::SetAllActive(const std::vector<forge::Ref<forge::GameObject>>& parts, bool active) {
    for (const forge::Ref<forge::GameObject>& part : parts)
        if (forge::GameObject* object = part.Get()) object->SetActive(active);
}

void ClothingScript::OnEnable() {
    initlize();
    if (!SetInitClothIndex) return;
    int index = RandomCloth ? forge::Random::Range(0, static_cast<int>(_Cloths.size())) : InitClothIndex;
    SetCloth(index, 0);
}

void ClothingScript::SetCloth_InitialIndex() {
    initlize();
    // The designer's "dress afresh": parts switched by hand since the last SetCloth are put
    // back even when the outfit asked for is the one worn.
    dressed = -1;
    SetCloth(SetClothButton, 0);
}

void ClothingScript::SetCloth(int ClothsIndex, int GetFromNextCloth) {
    if (!initialized) initlize();
    if (AllCloths.empty() || _Cloths.empty()) {
        forge::Log("No Cloths Avielable");
        return;
    }
    const int count = static_cast<int>(_Cloths.size());
    // Taken round in both directions, so a negative index still names an outfit.
    const int i = ((ClothsIndex % count) + count) % count;
    if (i == dressed && GetFromNextCloth < 1) {
        CurrenIndex = i;
        return;
    }
    const Cloth& worn = _Cloths[static_cast<size_t>(i)];
    // Every part ends shown exactly when the outfit holds it. A part already so is left alone:
    // hiding it and showing it again would switch its subtree off and on for nothing, once per
    // soldier of a squad that joins or changes weapon.
    for (const forge::Ref<forge::GameObject>& part : AllCloths)
        if (forge::GameObject* object = part.Get()) {
            const bool wear = std::find(worn.Pieces.begin(), worn.Pieces.end(), part) != worn.Pieces.end();
            if (!wear) object->SetActive(false);
        }
    SetAllActive(worn.Pieces, true);
    CurrenIndex = i;
    dressed = i;
    if (i == count - 1 || GetFromNextCloth < 1) return;
    dressed = -1;
    forge::Log("Set Different Clothing " + std::to_string(GetFromNextCloth));
    const Cloth& next = _Cloths[static_cast<size_t>(i + 1)];
    SetAllActive(worn.Hair, false);
    SetAllActive(next.Hair, true);
    if (GetFromNextCloth >= 2) {
        SetAllActive(worn.Bottom, false);
        SetAllActive(next.Bottom, true);
    }
}

FORGE_COMPONENT(ClothingScript);

}  // namespace game
