#pragma once
#include <cstdint>

#include "engine/core/Backends.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace forge {

// Haptic pulses on whatever SDL can shake: a game controller with rumble, else a haptic device
// with the simple rumble effect (a phone's vibrator appears as one). Without either a pulse does
// nothing; that is said once, at debug level. Devices plugged in later are looked for at the next
// pulse.
class SdlHaptics : public HapticsBackend {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Pulse() override;
    bool HasDevice() const { return controller || haptic; }

    // A light tap: felt, not a buzz.
    float strength = 0.4f;       // 0..1
    uint32_t milliseconds = 25;

private:
    bool FindDevice();
    void Drop();

    _SDL_GameController* controller = nullptr;
    _SDL_Haptic* haptic = nullptr;
    uint32_t subsystems = 0;  // SDL subsystems this object started and must stop
    bool reportedNone = false;
};

}  // namespace forge
