#include "apps/WindowSetup.h"

#include "engine/platform/Platform.h"

namespace tapforge {

bool OpenGameWindow(forge::World& world, std::string& why) {
    forge::WindowOptions options;
    options.title = kWindowTitle;
    if (!forge::Platform::OpenWindow(world, options, why)) return false;
    // Sound is welcome but not needed: without a device the game runs silent.
    forge::Platform::OpenAudio(world);
    forge::Platform::UseHaptics(world);
    return true;
}

}  // namespace tapforge
