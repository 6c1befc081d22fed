#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Backends.h"

namespace forge {

class AudioMixer;

// The sound card: an SDL output device whose callback asks the mixer for each buffer. It
// shares the mixer with the AudioEngine instead of pointing into it, so either may go first
// when a World is torn down. SDL converts the mixer's float stereo to whatever the device takes.
class SdlAudioDevice : public AudioBackend {
public:
    // Frames per device buffer: about 12 ms at 44.1 kHz, short enough for a tap to sound
    // immediate.
    static constexpr int kBufferFrames = 512;

    // Opens the default output device (SDL's audio subsystem is started on first use). Null with
    // `error` set when SDL has no driver or no device; set SDL_AUDIODRIVER=dummy to run without
    // a sound card.
    static std::unique_ptr<SdlAudioDevice> Open(std::shared_ptr<AudioMixer> mixer, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool HasDevice() const override { return true; }
    const std::shared_ptr<AudioMixer>& Mixer() const { return mixer; }
    const std::string& DriverName() const { return driver; }

private:
    SdlAudioDevice(std::shared_ptr<AudioMixer> mixer, uint32_t device, std::string driver);
    static void Callback(void* self, uint8_t* stream, int bytes);

    std::shared_ptr<AudioMixer> mixer;
    uint32_t device = 0;
    std::string driver;
};

}  // namespace forge
