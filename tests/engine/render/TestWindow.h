#pragma once
// Opens the window for a test. Under the leak checker, what the X and GL client libraries
// allocate for the connection and then keep until the process ends is not ours to free, so
// window creation runs with leak tracking paused.
#include "engine/render/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rendertest {

inline bool OpenTestWindow(forge::World& world) {
    forge::WindowOptions options;
    options.vsync = false;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    bool ok = forge::OpenWindow(world, options);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return ok;
}

}  // namespace rendertest
