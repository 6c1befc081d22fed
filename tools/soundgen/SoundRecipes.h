#pragma once
#include <string>
#include <vector>

#include "tools/soundgen/SoundSignal.h"

namespace soundgen {

// The game's sound effects, each a recipe of tones and noise. Names are those game code plays
// ("Shoot", "Collect"); each is written to content/sounds/<lower-case name>.wav.
class SoundRecipes {
public:
    struct Sound {
        std::string name;
        std::string file;  // "shoot.wav"
        SoundSignal signal;
    };

    // Every sound, in a fixed order, finished (edges faded, peak set).
    static std::vector<Sound> MakeAll();
    static std::vector<std::string> Names();
};

}  // namespace soundgen
