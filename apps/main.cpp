#include <cstdio>

#include "engine/core/World.h"

int main() {
    forge::World world;
    world.StepFrames(60);
    std::printf("tapforge: ran %llu frames headless\n", static_cast<unsigned long long>(world.time().frameCount));
    return 0;
}
