#include "engine/platform/SdlAudioDevice.h"

#include <SDL.h>

namespace forge {

bool SdlAudioDevice::Play(std::shared_ptr<AudioStream> newStream, std::string& error) {
    if (!newStream) {
        error = "nothing to play";
        return false;
    }
    if (newStream->Channels() < 1 || newStream->Channels() > 8 || newStream->SampleRate() <= 0) {
        error = "the sound stream has no usable layout";
        return false;
    }
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio did not start: ") + SDL_GetError();
        return false;
    }
    const char* driverName = SDL_GetCurrentAudioDriver();
    SDL_AudioSpec want{};
    want.freq = newStream->SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(newStream->Channels());
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // The stream is in place before the device exists; SDL opens devices paused, so no
    // callback runs before playback is unpaused. No changes allowed: SDL converts to the
    // device's own format behind the callback, so the stream always sees its own layout.
    stream = std::move(newStream);
    bytesPerFrame = sizeof(float) * static_cast<size_t>(stream->Channels());
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (id == 0) {
        error = std::string("no audio output device: ") + SDL_GetError();
        stream.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device = id;
    driver = driverName ? driverName : "";
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlAudioDevice::Stop() {
    if (device == 0) return;
    // Closing waits for a callback in progress, so the stream is not read after this.
    SDL_CloseAudioDevice(device);
    device = 0;
    stream.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioDevice::~SdlAudioDevice() { Stop(); }

void SdlAudioDevice::Callback(void* self, uint8_t* out, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const size_t frames = static_cast<size_t>(bytes) / device->bytesPerFrame;
    device->stream->Fill(reinterpret_cast<float*>(out), frames);
}

}  // namespace forge
