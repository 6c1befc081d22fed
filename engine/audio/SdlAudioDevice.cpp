#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"

namespace forge {

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<AudioMixer> m, uint32_t id, std::string d)
    : mixer(std::move(m)), device(id), driver(std::move(d)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<AudioMixer> mixer, std::string& error) {
    if (!mixer) {
        error = "no mixer";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    // The callback's user pointer is this object, so it is made first. SDL opens devices
    // paused: no callback runs before the device id is stored and playback is unpaused.
    const char* driverName = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlAudioDevice> self(new SdlAudioDevice(mixer, 0, driverName ? driverName : ""));
    SDL_AudioSpec want{};
    want.freq = mixer->SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = self.get();
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to the device's own format behind the callback, so the
    // mixer always sees its own rate and layout.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (id == 0) {
        error = std::string("no audio output device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    self->device = id;
    SDL_PauseAudioDevice(id, 0);
    return self;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device == 0) return;
    // Closing waits for a callback in progress, so the mixer is not read after this.
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * AudioMixer::kChannels);
    device->mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace forge
