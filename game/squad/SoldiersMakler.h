#pragma once
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextMesh.h"

namespace game {

// A pad that sells a limited number of soldiers for money while the commander stands on it;
// a ring shows the progress of the soldier being bought.
class SoldiersMakler : public forge::Component {
public:
    forge::Ref<forge::Image> Timer;
    int SoldierPrice = 5;
    forge::Ref<forge::TextMesh> PriceText;
    int AvielableSoldiers = 5;

    void startMakingSoldier();
    void MakingSoldier(float T);
    void EndMakingSoldier();
    bool CanTake() const { return AvielableSoldiers > 0; }
    void Take();

    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("Timer", Timer);
        v("SoldierPrice", SoldierPrice);
        v("PriceText", PriceText);
        v("AvielableSoldiers", AvielableSoldiers, forge::FieldRange{0, 10000});
    }
};

}  // namespace game
