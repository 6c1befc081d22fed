/*
 * Plays short rumble pulses through SDL, holding at most one open device: a game controller first,
 * a haptic device only if no controller rumbles. The constructor starts the subsystems and makes
 * the first search. A pulse searches again while nothing is held, and a failed rumble drops the
 * device so that the next pulse starts over.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace forge {

SdlHaptics::SdlHaptics() {
    // Each subsystem on its own: a machine with controllers but no haptic driver still rumbles.
    for (uint32_t flag : {static_cast<uint32_t>(SDL_INIT_GAMECONTROLLER), static_cast<uint32_t>(SDL_INIT_HAPTIC)})
        if (SDL_InitSubSystem(flag) == 0) subsystems |= flag;
    FindDevice();
}

SdlHaptics::~SdlHaptics() {
    // The device is closed while its subsystem is still running.
    Drop();
    if (subsystems & SDL_INIT_HAPTIC) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (subsystems & SDL_INIT_GAMECONTROLLER) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Drop() {
    if (controller) SDL_GameControllerClose(controller);
    if (haptic) SDL_HapticClose(haptic);
    controller = nullptr;
    haptic = nullptr;
}

bool SdlHaptics::FindDevice() {
    if (subsystems & SDL_INIT_GAMECONTROLLER) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) controller = c;
            else if (c) SDL_GameControllerClose(c);
        }
    }
    if (!controller && (subsystems & SDL_INIT_HAPTIC)) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            // SDL_HapticRumblePlay needs a successful SDL_HapticRumbleInit first, so that call is
            // part of the test for a usable device.
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic = h;
            else if (h) SDL_HapticClose(h);
        }
    }
    return HasDevice();
}

void SdlHaptics::Pulse() {
    if (!HasDevice() && !FindDevice()) {
        if (!reportedNone) LogDebug("haptics: no rumble device; haptic pulses do nothing");
        // Not reset when a device is found later, so the message appears at most once per object.
        reportedNone = true;
        return;
    }
    const float s = std::clamp(strength, 0.0f, 1.0f);
    bool failed = false;
    if (controller) {
        // Scales to the full 16-bit range: the default strength 0.4 gives 26214 for both motors.
        const auto motor = static_cast<Uint16>(s * 0xFFFF);
        failed = SDL_GameControllerRumble(controller, motor, motor, milliseconds) != 0;
    } else {
        failed = SDL_HapticRumblePlay(haptic, s, milliseconds) != 0;
    }
    // A device that no longer answers was most likely unplugged; the next pulse looks again.
    if (failed) {
        LogDebug(std::string("haptics: rumble failed (") + SDL_GetError() + "); looking for another device");
        Drop();
    }
}

}  // namespace forge
