/*
 * Puts SDL classes into a World's back end slots, then sets up the systems that use them. A window
 * is created first and installed second, so a failed creation leaves the World as it was.
 */
#include "engine/platform/Platform.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/World.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlHaptics.h"
#include "engine/platform/SdlImGuiPlatform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace forge {

bool Platform::OpenWindow(World& world, const WindowOptions& options, std::string& why) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(world, options, why);
    if (!window) return false;
    InstallWindow(world, std::move(window));
    return true;
}

SdlWindow& Platform::InstallWindow(World& world, std::unique_ptr<SdlWindow> window) {
    // Taken before the move: the window keeps its address when the World becomes its owner.
    SdlWindow& sdl = *window;
    world.backends().window = std::move(window);
    world.rendering = true;
    world.GetSystem<RenderSystem>();
    world.GetSystem<UISystem>().AttachToWindow(std::make_unique<SdlImGuiPlatform>(sdl));
    return sdl;
}

bool Platform::OpenAudio(World& world) {
    // A back end whose device is already open is kept; otherwise a fresh one is in place before
    // the engine opens it.
    if (!world.backends().audio || !world.backends().audio->HasDevice())
        world.backends().audio = std::make_unique<SdlAudioDevice>();
    return world.GetSystem<AudioEngine>().OpenDevice();
}

void Platform::UseHaptics(World& world) { world.backends().haptics = std::make_unique<SdlHaptics>(); }

}  // namespace forge
