#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Random.h"

namespace harness {

// A player who does anything: seeded random taps, holds, drags and key presses anywhere on
// the screen, some of them on the development keys. The same seed gives the same hands.
class Monkey : public forge::InputSource {
public:
    Monkey(uint64_t seed, forge::Vector2 screen);
    void Poll(uint64_t frame, std::vector<forge::InputEvent>& out) override;

    uint64_t taps = 0, holds = 0, drags = 0, keys = 0;

private:
    enum class Hand { Idle, Holding, Dragging };
    forge::Vector2 RandomPoint();
    void StartSomething(std::vector<forge::InputEvent>& out);

    forge::RandomGenerator rng;
    forge::Vector2 screen;
    Hand hand = Hand::Idle;
    int framesLeft = 0;     // of the current hold or drag, or of the pause before the next act
    forge::Vector2 at{0, 0};
    forge::Vector2 step{0, 0};
    forge::Key keyUp = forge::Key::None;  // a key to release next frame
};

}  // namespace harness
