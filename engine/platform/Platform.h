#pragma once
#include <memory>
#include <string>

#include "engine/platform/WindowOptions.h"

namespace forge {

class SdlWindow;
class World;

// Puts a World on the desktop: the one place that knows which back end classes serve the
// engine's interfaces. Programs and window tests call it; engine modules never do.
class Platform {
public:
    // Opens the window: it becomes world.backends().window, world.rendering is set, and the
    // RenderSystem and the UISystem (with ImGui on the window) are ready. False when no window
    // can be shown, with `why` set to one line saying what was in the way (no display, a
    // display that does not answer, SDL offering only a window nobody sees, no OpenGL 3.3);
    // the World is left headless and nothing is logged, so the caller says it once.
    static bool OpenWindow(World& world, const WindowOptions& options, std::string& why);
    // The second half of OpenWindow, for a window already made (tests that keep the typed
    // window to drive it).
    static SdlWindow& InstallWindow(World& world, std::unique_ptr<SdlWindow> window);

    // Plays the World's sounds on the default output device. False, and sounds stay silent with
    // the same timing, when there is none (the audio engine logs that once).
    static bool OpenAudio(World& world);

    // Haptic pulses go to a rumble device when one is (or later gets) plugged in.
    static void UseHaptics(World& world);
};

}  // namespace forge
