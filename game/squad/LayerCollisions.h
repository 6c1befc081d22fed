#pragma once
#include <vector>

#include "engine/core/World.h"

namespace game {

// Two layers whose colliders never touch.
struct LayerPair {
    int a = 0;
    int b = 0;
    template <class V>
    void Reflect(V& v) {
        v("a", a);
        v("b", b);
    }
};

// Sets the physics layer matrix of a scene from data when it wakes. A squad of hundreds stands
// shoulder to shoulder: without separating soldiers from each other (and from the level's
// triggers, which only the commander needs to meet) every step would report their overlaps.
class LayerCollisions : public forge::Component {
public:
    std::vector<LayerPair> Separate;

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("Separate", Separate);
    }
};

}  // namespace game
