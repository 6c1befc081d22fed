#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
//
// Starting a voice and asking whether a source plays cost the same however many voices play:
// the clock moves only between frames, so the voices are advanced once per frame (by the first
// call that sees a new time, and at the frame's end), and each source counts its own voices.
// A burst of one sound (a squad of 200 joining at once plays "PowerUp" 200 times in a frame)
// therefore costs one voice's work per play.
//
// On the device, copies of one clip started in the same frame at the same pitch are sample-
// aligned: each would only add loudness, and a few dozen of them clip into noise. So a start
// that matches one already sent this frame, at no more gain, shares that mixer voice instead
// of adding its own; the mixer voice stops when the last voice sharing it is stopped. The
// voices themselves (timing, isPlaying, the state hash) are the same with or without sharing.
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
    void StopAll(AudioSource& source);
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
        uint32_t mixerId = 0;  // the mixer voice it sounds on: its own id, or a shared one's
    };

    // A clip first sent to the mixer in the current frame, by clip and pitch.
    struct OnsetKey {
        const AudioClip* clip;
        float pitch;
        bool operator==(const OnsetKey&) const = default;
    };
    struct OnsetHash {
        size_t operator()(const OnsetKey& k) const noexcept;
    };
    struct Onset {
        uint32_t mixerId;
        float gain;
    };

    // Moves every voice to the World's current time, drops those that ended, and takes up the
    // sources' current pitch for the time ahead.
    void Advance();
    // Advance, when the World's time has moved since the voices were last advanced: inside a
    // frame nothing can have ended since, so calls after the first cost nothing.
    void Catch();
    // Drops voice `v` from its source's count and, with a device, lets go of its mixer voice
    // (stopping it when `stopSound` and nobody else shares it).
    void Release(Voice& v, AudioSource* source, AudioBackend* device, bool stopSound);
    // The mixer voice a new voice sounds on, starting one when no copy of this frame can serve.
    uint32_t SendToMixer(uint32_t id, std::shared_ptr<const AudioClip> clip, float gain, float pitch, bool loop);
    // The World's device when it plays this engine's mixer.
    AudioBackend* LiveDevice() const;
    void SyncMixer(Voice& v, const AudioSource& source);
    static float GainOf(const AudioSource& source, float volumeScale);
    static float PitchOf(const AudioSource& source);

    World& world;
    std::shared_ptr<AudioMixer> mixer;
    std::vector<Voice> voices;
    std::unordered_map<OnsetKey, Onset, OnsetHash> onsets;  // this frame's, with a device
    std::unordered_map<uint32_t, uint32_t> sharers;          // mixer voice -> voices sounding on it
    double clock = 0;  // unscaled time the voices were last advanced to
    uint32_t nextId = 1;
    bool warnedNoDevice = false;
};

}  // namespace forge
