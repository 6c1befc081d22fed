#pragma once
#include "engine/core/World.h"
#include "engine/data/PrefabRef.h"

namespace game {

// Whether a level opens with the reward popup, and which popup.
struct PrizeSystem {
    bool UseGift = false;
    forge::PrefabRef GiftTemplate;
    forge::Ref<forge::GameObject> PrizeGo;  // kept for data; not read

    template <class V>
    void Reflect(V& v) {
        v("UseGift", UseGift);
        v("GiftTemplate", GiftTemplate);
        v("PrizeGo", PrizeGo);
    }
};

// Makes the reward popup in front of the camera when the level starts, if the level wants one;
// also a ready receiver for the popup's answer.
class ShowGiftSystem : public forge::Component {
public:
    PrizeSystem prizeSystem;

    void ShowedPrizeOpened(bool Opened);

    void Start() override;
    // The popup made for this level goes with it: it lives under the camera, which outlasts
    // every level, so a replayed level would otherwise stack up popups.
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v("prizeSystem", prizeSystem);
        v.Method("ShowedPrizeOpened", &ShowGiftSystem::ShowedPrizeOpened);
    }

private:
    forge::Ref<forge::GameObject> made;
};

}  // namespace game
