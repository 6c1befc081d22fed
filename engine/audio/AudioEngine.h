#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace forge {

class AudioMixer;
class AudioSource;

// Everything that plays in one World: the voices of its AudioSources and, once the program asks
// for one, the output device.
//
// Whether a voice is still playing is decided by the World's clock, never by the device: a
// voice of a clip of length L at pitch p started in a frame whose time is T plays in every
// frame whose time is before T + L / p. Frames count unscaled time, so sounds go on at their
// own speed while the game is slowed or paused (time scale 0), as a phone game's interface
// sounds do. Headless runs, with no device, keep exactly the same timing, frame for frame.
//
// With a device open, each voice also plays on the mixer, which the audio thread drains at the
// sound card's pace; changes to a source's volume, pitch and mute reach the mixer at the end of
// the frame they were made in (and at once for the voice a call starts).
class AudioEngine : public WorldSystem {
public:
    // Pitch is kept within this range: a pitch of 0 (a table entry never filled in) would hold
    // its source forever, and very high pitches only alias.
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 4.0f;

    explicit AudioEngine(World& world);
    ~AudioEngine() override;

    // Plays the mixer on the World's audio back end (backends().audio, which the platform sets
    // up in window mode). False, and sounds stay silent with the same timing, when there is no
    // sound output (logged once as a warning).
    bool OpenDevice();
    void CloseDevice();
    bool HasDevice() const;

    // The mixer the device plays; voices reach it only while a device is open.
    AudioMixer& Mixer() { return *mixer; }

    // Voices of a source. A voice started with `replaceMain` replaces the source's previous
    // main voice (AudioSource::Play); one-shots layer over everything. Returns the voice id,
    // 0 when nothing was started.
    uint32_t Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop,
                   bool replaceMain);
    void StopAll(const AudioSource& source);
    bool IsPlaying(const AudioSource& source);
    // Voices playing by the World's clock, over every source.
    size_t VoiceCount();

    void FrameEnd() override;
    void Audit(std::vector<std::string>& out) const override;
    uint64_t StateHash() const override;

private:
    struct Voice {
        uint32_t id = 0;
        Ref<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;   // seconds into the clip, at pitch 1
        float volumeScale = 1;
        float pitch = 1;       // in effect since the last advance
        float sentGain = -1;   // what the mixer was last told
        float sentPitch = -1;
        bool loop = false;
        bool main = false;
    };

    // Moves every voice to the World's current time, drops those that ended, and takes up the
    // sources' current pitch for the time ahead.
    void Advance();
    // The World's device when it plays this engine's mixer.
    AudioBackend* LiveDevice() const;
    void SyncMixer(Voice& v, const AudioSource& source);
    static float GainOf(const AudioSource& source, float volumeScale);
    static float PitchOf(const AudioSource& source);

    World& world;
    std::shared_ptr<AudioMixer> mixer;
    std::vector<Voice> voices;
    double clock = 0;  // unscaled time the voices were last advanced to
    uint32_t nextId = 1;
    bool warnedNoDevice = false;
};

}  // namespace forge
