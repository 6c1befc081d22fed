#pragma once
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace game {

// A part of the runner's chain that an obstacle can knock off: cut, it leaves the chain,
// shrinks away over `CutDelay` and waits hidden to be reused by the next growth.
class ChainLink : public forge::Component {
public:
    float CutDelay = 0.25f;

    void Cut();

    void Awake() override;
    void OnEnable() override;

    template <class V>
    void Reflect(V& v) {
        v("CutDelay", CutDelay);
        v.Method("Cut", &ChainLink::Cut);
    }

private:
    forge::Vector3 shownScale{1, 1, 1};
};

}  // namespace game
