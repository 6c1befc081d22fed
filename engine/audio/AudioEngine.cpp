/*
 * Keeps the list of playing voices by the World's clock and, while a device is live, mirrors them
 * to the mixer. Start and the queries first catch up with the clock, so ended voices are gone
 * before anything is counted or added; FrameEnd does a full pass and then sends changed gain and
 * pitch. Each voice in the list is counted once in its source's voiceCount, and each one on the
 * device once in sharers, so removals go through Release to keep both counts right.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace forge {

namespace {
// A voice whose end is within this of the frame's time has ended: frame times are sums of
// float deltas and must not keep a voice one frame longer by a rounding error.
constexpr double kEndTolerance = 1e-6;

uint64_t Mix64(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

AudioEngine::AudioEngine(World& w) : world(w), mixer(std::make_shared<AudioMixer>()) {
    // Starting at the World's present time keeps the first Advance from counting time that passed
    // before the engine existed.
    clock = world.time().unscaledTime;
}

AudioEngine::~AudioEngine() { CloseDevice(); }

// A device playing some other stream counts as no device, so CloseDevice does not stop a sound
// that is not this engine's.
AudioBackend* AudioEngine::LiveDevice() const {
    AudioBackend* device = world.backends().audio.get();
    return device && device->HasDevice() && device->Playing() == mixer.get() ? device : nullptr;
}

bool AudioEngine::HasDevice() const { return LiveDevice() != nullptr; }

// Only voices started after this are heard: those already playing keep mixerId 0 and run on
// silently by the clock.
bool AudioEngine::OpenDevice() {
    if (LiveDevice()) return true;
    std::string error;
    AudioBackend& device = *world.backends().audio;
    if (!device.Play(mixer, error)) {
        if (!warnedNoDevice) LogWarning("audio: " + error + "; sounds are silent");
        warnedNoDevice = true;
        return false;
    }
    LogDebug("audio: playing through driver \"" + device.DriverName() + "\"");
    return true;
}

void AudioEngine::CloseDevice() {
    AudioBackend* device = LiveDevice();
    if (!device) return;
    device->Stop();
    mixer->StopAll();
    // Nothing sounds any more: a device opened later starts from new voices only.
    onsets.clear();
    sharers.clear();
    // The voices stay in the list and keep their timing. With mixerId 0, Release no longer looks
    // for a mixer voice to let go of.
    for (Voice& v : voices) v.mixerId = 0;
}

// A volume or scale that is not finite gives silence. Only the volume has an upper limit, so a
// one-shot can be louder than its source: volume 0.5 at scale 3 gives 1.5.
float AudioEngine::GainOf(const AudioSource& source, float volumeScale) {
    if (source.mute) return 0.0f;
    float volume = std::isfinite(source.volume) ? std::clamp(source.volume, 0.0f, 1.0f) : 0.0f;
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    return volume * scale;
}

float AudioEngine::PitchOf(const AudioSource& source) {
    return std::isfinite(source.pitch) ? std::clamp(source.pitch, kMinPitch, kMaxPitch) : 1.0f;
}

// Keys that compare equal must hash alike. Hashing raw bits would break that for 0.0 and -0.0, but
// PitchOf keeps every pitch at kMinPitch or above.
size_t AudioEngine::OnsetHash::operator()(const OnsetKey& k) const noexcept {
    uint32_t bits = 0;
    std::memcpy(&bits, &k.pitch, sizeof bits);
    return std::hash<const void*>{}(k.clip) ^ (static_cast<size_t>(bits) * 0x9e3779b97f4a7c15ull);
}

void AudioEngine::Release(Voice& v, AudioSource* source, AudioBackend* device, bool stopSound) {
    if (source && source->voiceCount > 0) --source->voiceCount;
    if (v.mixerId == 0) return;
    auto it = sharers.find(v.mixerId);
    if (it != sharers.end()) {
        // With three voices on one mixer voice, the first two releases only count down; the third
        // removes the entry and may stop the sound.
        if (--it->second > 0) return;  // others still sound on it
        sharers.erase(it);
    }
    if (device && stopSound) mixer->Stop(v.mixerId);
}

void AudioEngine::Advance() {
    const double now = world.time().unscaledTime;
    const double elapsed = std::max(0.0, now - clock);
    if (now != clock) onsets.clear();  // a new frame: nothing sent in it yet
    clock = now;
    AudioBackend* device = LiveDevice();
    std::erase_if(voices, [&](Voice& v) {
        AudioSource* source = v.source.Get();
        bool ended = source == nullptr;
        if (!ended) {
            // The elapsed time is played at the pitch that was in effect during it, and the
            // source's present pitch is taken up only afterwards. At pitch 2, half a second moves
            // the voice one second into its clip.
            v.position += elapsed * v.pitch;
            const double length = v.clip->length();
            if (v.loop) {
                // The remainder keeps the overshoot, even across several rounds: 5.5 s into a 2 s
                // loop becomes 1.5 s.
                if (v.position >= length) v.position = std::fmod(v.position, length);
            } else {
                ended = v.position >= length - kEndTolerance;
            }
        }
        // A voice that ended by the clock has (nearly) ended on the device too; one whose source
        // is gone is stopped there as well.
        if (ended) {
            Release(v, source, device, source == nullptr);
            return true;
        }
        v.pitch = PitchOf(*source);
        return false;
    });
}

void AudioEngine::Catch() {
    if (world.time().unscaledTime != clock) Advance();
}

void AudioEngine::SyncMixer(Voice& v, const AudioSource& source) {
    const float gain = GainOf(source, v.volumeScale);
    if (gain == v.sentGain && v.pitch == v.sentPitch) return;
    mixer->Update(v.id, gain, v.pitch);
    v.sentGain = gain;
    v.sentPitch = v.pitch;
}

uint32_t AudioEngine::SendToMixer(uint32_t id, std::shared_ptr<const AudioClip> clip, float gain, float pitch,
                                  bool loop) {
    // Loops neither share a mixer voice nor offer theirs for sharing.
    if (!loop) {
        const OnsetKey key{clip.get(), pitch};
        auto it = onsets.find(key);
        // With gains 0.5, 0.8 and 0.3 in one frame, the first two each start a mixer voice and the
        // third shares the one at 0.8.
        if (it != onsets.end() && gain <= it->second.gain) {
            auto shared = sharers.find(it->second.mixerId);
            // The voice noted in onsets may have been released earlier in this same frame. It then
            // has no entry in sharers, and a new one is started instead.
            if (shared != sharers.end()) {
                ++shared->second;
                return it->second.mixerId;
            }
        }
        // The loudest copy of the frame is the one later copies share.
        onsets[key] = Onset{id, gain};
    }
    mixer->Start(id, std::move(clip), VoiceSettings{gain, pitch, loop});
    sharers[id] = 1;
    return id;
}

uint32_t AudioEngine::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop,
                            bool replaceMain) {
    // An empty clip must not become a voice: a loop of length 0 would make Advance take a
    // remainder by zero.
    if (!clip || clip->frames() == 0) return 0;
    // Catching up first also clears the onsets of an earlier frame, so the new voice can share
    // only with sounds of this one.
    Catch();
    AudioBackend* device = LiveDevice();
    if (replaceMain && source.voiceCount > 0) {
        std::erase_if(voices, [&](Voice& v) {
            if (!v.main || v.source != &source) return false;
            Release(v, &source, device, true);
            return true;
        });
    }
    Voice v;
    v.id = nextId++;
    // 0 means "no voice" to callers and in mixerId, so the counter skips it when it wraps.
    if (nextId == 0) nextId = 1;
    v.source = &source;
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.pitch = PitchOf(source);
    v.loop = loop;
    v.main = replaceMain;
    if (device) {
        v.sentGain = GainOf(source, volumeScale);
        v.sentPitch = v.pitch;
        v.mixerId = SendToMixer(v.id, std::move(clip), v.sentGain, v.sentPitch, loop);
    }
    ++source.voiceCount;
    voices.push_back(std::move(v));
    return voices.back().id;
}

void AudioEngine::StopAll(AudioSource& source) {
    if (source.voiceCount == 0) return;
    AudioBackend* device = LiveDevice();
    std::erase_if(voices, [&](Voice& v) {
        if (v.source != &source) return false;
        Release(v, &source, device, true);
        return true;
    });
}

bool AudioEngine::IsPlaying(const AudioSource& source) {
    // A voice may have ended since the last pass, and the source's count drops only when Advance
    // removes it.
    Catch();
    return source.voiceCount > 0;
}

size_t AudioEngine::VoiceCount() {
    Catch();
    return voices.size();
}

void AudioEngine::FrameEnd() {
    // Every frame ends with a full pass, so pitch changes made during it apply from here on.
    Advance();
    if (!LiveDevice()) return;
    // A voice that shares another's mixer voice sends nothing, so a shared sound follows the
    // source of the voice that started it.
    for (Voice& v : voices)
        if (v.mixerId == v.id)
            if (AudioSource* source = v.source.Get()) SyncMixer(v, *source);
}

void AudioEngine::Audit(std::vector<std::string>& out) const {
    size_t orphans = static_cast<size_t>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.source.IsNull(); }));
    if (orphans)
        out.push_back("audio: " + std::to_string(orphans) + " voice(s) still held for destroyed audio sources");
}

// The position goes in bit for bit, so even a rounding difference shows. What was sent to the
// mixer stays out, because it depends on having a device.
uint64_t AudioEngine::StateHash() const {
    uint64_t h = voices.size();
    for (const Voice& v : voices) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v.position, sizeof bits);
        h = Mix64(h, v.id);
        h = Mix64(h, bits);
        h = Mix64(h, v.clip->frames());
    }
    return h;
}

}  // namespace forge
