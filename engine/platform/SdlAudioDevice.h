#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Backends.h"

namespace forge {

// The sound card: an SDL output device whose callback asks the stream (the mixer) for each
// buffer. It shares the stream instead of pointing into its owner, so either may go first when
// a World is torn down. SDL converts the stream's float frames to whatever the device takes.
class SdlAudioDevice : public AudioBackend {
public:
    // Frames per device buffer: about 12 ms at 44.1 kHz, short enough for a tap to sound
    // immediate.
    static constexpr int kBufferFrames = 512;

    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default output device (SDL's audio subsystem is started on first use) and plays
    // `stream`. False with `error` set when SDL has no driver or no device; set
    // SDL_AUDIODRIVER=dummy to run without a sound card.
    bool Play(std::shared_ptr<AudioStream> stream, std::string& error) override;
    void Stop() override;
    bool HasDevice() const override { return device != 0; }
    const AudioStream* Playing() const override { return device ? stream.get() : nullptr; }
    std::string DriverName() const override { return driver; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    std::shared_ptr<AudioStream> stream;
    uint32_t device = 0;
    size_t bytesPerFrame = 0;
    std::string driver;
};

}  // namespace forge
