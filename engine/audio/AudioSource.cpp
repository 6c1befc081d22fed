/*
 * Forwards a scene object's playback requests to the World's AudioEngine, which holds the voices.
 * Starting goes through GetSystem, while stopping and asking go through FindSystem and accept a
 * null engine, in which case the source is simply not playing. Enabling may start the clip, and
 * disabling stops the source's voices.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/ComponentType.h"
#include "engine/core/World.h"

namespace forge {

void AudioSource::PlayOneShot(const Asset<AudioClip>& sound, float volumeScale) {
    PlayOneShot(sound.Shared(), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale) {
    if (!sound) {
        LogWarning("AudioSource on \"" + gameObject().name + "\": PlayOneShot without a clip");
        return;
    }
    // As with any behaviour, a source that is switched off does nothing.
    if (!isActiveAndEnabled()) return;
    // The two flags are loop and main voice: a one-shot does not loop and does not replace what
    // Play() started.
    world().GetSystem<AudioEngine>().Start(*this, std::move(sound), volumeScale, false, false);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    world().GetSystem<AudioEngine>().Start(*this, clip.Shared(), 1.0f, loop, true);
}

void AudioSource::Stop() {
    if (AudioEngine* engine = world().FindSystem<AudioEngine>()) engine->StopAll(*this);
}

bool AudioSource::isPlaying() const {
    AudioEngine* engine = world().FindSystem<AudioEngine>();
    return engine && engine->IsPlaying(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

FORGE_COMPONENT(AudioSource);

}  // namespace forge
