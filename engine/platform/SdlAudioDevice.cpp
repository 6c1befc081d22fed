#include "engine/platform/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

namespace forge {

namespace {
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card ALSA writes its own diagnostics to stderr while SDL probes
// it, about ten lines before SDL's one-line error (which the audio warning carries). ALSA is
// told to keep quiet in the copy of the library SDL loads: the same soname gives the same loaded
// library. The library stays loaded, since the handler must outlive SDL's use of it.
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    int (*setHandler)(Handler) = nullptr;
    // The POSIX way to turn dlsym's object pointer into a function pointer.
    *reinterpret_cast<void**>(&setHandler) = dlsym(alsa, "snd_lib_error_set_handler");
    if (setHandler) setHandler(&SilentAlsaError);
}
}  // namespace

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
    QuietAlsa();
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
