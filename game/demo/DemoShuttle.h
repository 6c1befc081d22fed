#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// Walks its object back and forth between two points with a pause at each end: sudden starts
// and stops that make whatever it carries swing.
class DemoShuttle : public forge::Component {
public:
    forge::Vector3 From{-6, 0, 0};
    forge::Vector3 To{6, 0, 0};
    float Speed = 6;
    float Pause = 1;

    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v("From", From);
        v("To", To);
        v("Speed", Speed);
        v("Pause", Pause);
    }

private:
    bool towardsTo = true;
    float waited = 0;
};

}  // namespace game
