#include "apps/WindowSetup.h"

#include "engine/platform/Platform.h"
#include "engine/ui/FontLibrary.h"

namespace tapforge {

bool OpenGameWindow(forge::World& world, forge::Content& content, std::string& why) {
    // Before the window: the UI bakes its glyphs as it attaches. Without the faces text still
    // shows, in ImGui's own small font (said once in the log).
    forge::FontLibrary::Get().LoadFaces(content);
    forge::WindowOptions options;
    options.title = kWindowTitle;
    if (!forge::Platform::OpenWindow(world, options, why)) return false;
    // Sound is welcome but not needed: without a device the game runs silent.
    forge::Platform::OpenAudio(world);
    forge::Platform::UseHaptics(world);
    return true;
}

}  // namespace tapforge
