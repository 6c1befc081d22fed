#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// Plays a mode scene headless with a Monkey for a number of frames and checks, after every
// frame, what must hold however the game is played: money and level money not below 0 (every
// spender checks the balance first) and never wrapped, the level index not below 0, no log
// line at error level, and nothing left behind by a level object once it is destroyed.
// Stops at the first breach; the input up to it is saved as a recording that replays it.
class Soak {
public:
    struct Result {
        bool ok = false;
        uint64_t frames = 0;
        uint64_t levelEnds = 0;
        uint64_t taps = 0, holds = 0, drags = 0, keys = 0;
        std::string finding;    // what broke, at which frame
        std::string recording;  // the input that led there, when saved
    };

    Soak(std::string contentDir, std::string scene, uint64_t seed) :
        contentDir(std::move(contentDir)), scene(std::move(scene)), seed(seed) {}
    // `saveTo`: a folder for the recording of a failed run ("" keeps none).
    Result Run(uint64_t frames, const std::string& saveTo = "") const;

private:
    std::string contentDir;
    std::string scene;
    uint64_t seed;
};

}  // namespace harness
