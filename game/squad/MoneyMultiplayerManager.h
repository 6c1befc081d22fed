#pragma once
#include <vector>

#include "engine/core/World.h"

namespace game {

class MoneyMultiplayer;

// The finish stretch: numbers its plates 1, 2, 3, ... in order along the run and remembers the
// last one touched.
class MoneyMultiplayerManager : public forge::Component {
public:
    std::vector<forge::Ref<MoneyMultiplayer>> MMs;

    void SetMax(int MaxVal);
    int Max() const { return MaxV; }
    void Touched(int value) { MaxV = value; }

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v("MMs", MMs);
        v("MaxV", MaxV);
        v.Method("SetMax", &MoneyMultiplayerManager::SetMax);
    }

private:
    int MaxV = 0;
};

}  // namespace game
