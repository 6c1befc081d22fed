#pragma once
// Opens the window for a test, without vsync so frames do not wait for the display.
#include <string>

#include "engine/platform/Platform.h"

namespace rendertest {

inline bool OpenTestWindow(forge::World& world) {
    forge::WindowOptions options;
    options.title = "tapforge test";
    options.vsync = false;
    std::string why;
    return forge::Platform::OpenWindow(world, options, why);
}

}  // namespace rendertest
