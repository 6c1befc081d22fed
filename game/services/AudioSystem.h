#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Slot.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"

namespace game {

// One named sound of the sound player's table. Volume and pitch are used only when the sound
// is played by name alone; every other request brings its own.
struct audio {
    std::string Name;
    forge::Asset<forge::AudioClip> Clip;
    float Volume = 0;
    float Pitch = 0;

    template <class V>
    void Reflect(V& v) {
        v("Name", Name);
        v("Clip", Clip);
        v("Volume", Volume);
        v("Pitch", Pitch);
    }
};

// The scene's one sound player. Every sound effect goes through it by name; it plays each as a
// one-shot on a source of its own that is free at that moment, so sounds overlap rather than
// cut each other off. Its sources live on a child object made when the player is created.
class AudioSystem : public forge::Component {
public:
    static forge::Slot<AudioSystem> init;

    std::vector<audio> Audios;
    forge::Ref<forge::AudioSource> AS;          // the source the next sound plays on
    forge::Ref<forge::GameObject> SrsHoulder;   // carries the sources made below
    int SrsCount = 5;
    std::vector<forge::Ref<forge::AudioSource>> AudioSrs;

    // Entry SoundIndex of the table, at the given volume and pitch ("NO CLIP" when there is no
    // such entry).
    void PlaySound(int SoundIndex, float Volume, float Pitch);
    // A clip that is not in the table.
    void PlaySound(const forge::Asset<forge::AudioClip>& Clip, float Volume, float Pitch);
    // The entry named Clip, in any letter case; a name not in the table plays nothing, silently.
    void PlaySound(const std::string& Clip, float Volume, float Pitch);
    // The entry named Clip at the entry's own volume and pitch ("NO CLIP" when there is none).
    void PlaySound(const std::string& Clip);

    void Awake() override;

    template <class V>
    void Reflect(V& v) {
        v("Audios", Audios);
        v("AS", AS);
        v("SrsHoulder", SrsHoulder);
        // Sources to layer sounds on; the mixer plays a few dozen voices at most.
        v("SrsCount", SrsCount, forge::FieldRange{0, 64});
        v("AudioSrs", AudioSrs);
        v.Method("PlaySound", &AudioSystem::PlaySoundNamed);
    }

private:
    void PlaySoundNamed(const std::string& Clip) { PlaySound(Clip); }
    // Makes the last free source of the list the current one; keeps the current one when all
    // are busy, so the new sound is layered on it.
    void GetAudioSource();
    // True when there is no source at all to play on (and says so).
    bool CheckAudioSource();
    // The last entry whose name equals `name` ignoring letter case, or null.
    const audio* FindEntry(const std::string& name) const;
    void PlayOn(const forge::Asset<forge::AudioClip>& clip, float volume, float pitch);
};

}  // namespace game
