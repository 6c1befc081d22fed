#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/data/Asset.h"

namespace forge {

// Plays clips from a scene object. Several one-shots on one source overlap; Play() plays
// `clip` as the source's main voice, replacing the previous one. The source's volume, pitch and
// mute apply to all its voices, including those already playing. isPlaying() is true while any
// voice of the source plays, by the World's unscaled clock (see AudioEngine), so it behaves the
// same with and without a sound card.
//
// Deactivating or destroying the source stops its voices.
class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;      // 0..1
    float pitch = 1;       // 2 is an octave up and half as long; kept within AudioEngine's range
    bool loop = false;     // read when Play() starts; one-shots never loop
    bool mute = false;     // muted voices go on playing, silently
    bool playOnAwake = true;  // plays `clip` when the source is enabled, if it has one

    // Plays `sound` once over whatever already plays, at volume × volumeScale.
    void PlayOneShot(const Asset<AudioClip>& sound, float volumeScale = 1);
    void PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale = 1);
    void Play();
    // Stops every voice of the source, one-shots included.
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("mute", mute);
        v("playOnAwake", playOnAwake);
        v.Method("Play", &AudioSource::Play);
        v.Method("Stop", &AudioSource::Stop);
    }

private:
    friend class AudioEngine;
    uint32_t voiceCount = 0;  // voices of this source the AudioEngine holds
};

}  // namespace forge
