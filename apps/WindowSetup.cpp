#include "apps/WindowSetup.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlHaptics.h"
#include "engine/core/World.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/UISystem.h"

namespace tapforge {

bool OpenGameWindow(forge::World& world) {
    if (!forge::OpenWindow(world)) return false;
    world.GetSystem<forge::UISystem>();
    // Sound is welcome but not needed: without a device the game runs silent.
    world.GetSystem<forge::AudioEngine>().OpenDevice();
    world.backends().haptics = std::make_unique<forge::SdlHaptics>();
    return true;
}

}  // namespace tapforge
