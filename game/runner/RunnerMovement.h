#pragma once
#include "engine/core/World.h"

namespace game {

// Marks an object of a runner level as part of the moving run; it has no behaviour of its own.
class RunnerMovement : public forge::Component {
public:
    template <class V>
    void Reflect(V&) {}
};

}  // namespace game
