#include "game/services/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/data/Service.h"

namespace game {

forge::Slot<AudioSystem> AudioSystem::init;

namespace {
// Sound names are ASCII words typed in the inspector; comparing byte by byte without letter
// case is enough and leaves any other bytes as they are. Compared in place: a burst of plays
// (a soldier a sound) must not make a lower-cased copy of every table name each time. Most
// requests spell the name as the table does, so equal bytes are tried first.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
}  // namespace

void AudioSystem::Awake() {
    init = this;
    AS = GetComponent<forge::AudioSource>();
    forge::GameObject& holder = world().CreateGameObject("Audio Source Holder", &transform());
    SrsHoulder = &holder;
    AudioSrs.clear();
    for (int i = 0; i < SrsCount; ++i) AudioSrs.push_back(&holder.AddComponent<forge::AudioSource>());
}

void AudioSystem::GetAudioSource() {
    // The last free source is the one used, so the walk goes from the end and stops at the
    // first free one. Each source is looked up once and asked of the audio engine directly:
    // every shot of a volley comes through here.
    forge::AudioEngine* engine = world().FindSystem<forge::AudioEngine>();
    for (auto it = AudioSrs.rbegin(); it != AudioSrs.rend(); ++it) {
        forge::AudioSource* source = it->Get();
        if (source && !(engine && engine->IsPlaying(*source))) {
            AS = *it;
            return;
        }
    }
}

bool AudioSystem::CheckAudioSource() {
    if (AS) return false;
    if (auto* own = GetComponent<forge::AudioSource>()) {
        AS = own;
        return false;
    }
    forge::Log("NO AUDIO SOURCE");
    return true;
}

const audio* AudioSystem::FindEntry(const std::string& name) const {
    // The last entry of that name wins, so the walk starts from the end.
    for (auto it = Audios.rbegin(); it != Audios.rend(); ++it)
        if (SameIgnoringCase(it->Name, name)) return &*it;
    return nullptr;
}

void AudioSystem::PlayOn(const forge::Asset<forge::AudioClip>& clip, float volume, float pitch) {
    forge::AudioSource& source = *AS;
    source.volume = volume;
    source.pitch = pitch;
    source.PlayOneShot(clip);
}

void AudioSystem::PlaySound(int SoundIndex, float Volume, float Pitch) {
    GetAudioSource();
    if (CheckAudioSource()) return;
    if (SoundIndex < 0 || SoundIndex >= static_cast<int>(Audios.size())) {
        forge::Log("NO CLIP");
        return;
    }
    PlayOn(Audios[static_cast<size_t>(SoundIndex)].Clip, Volume, Pitch);
}

void AudioSystem::PlaySound(const forge::Asset<forge::AudioClip>& Clip, float Volume, float Pitch) {
    GetAudioSource();
    if (CheckAudioSource()) return;
    PlayOn(Clip, Volume, Pitch);
}

void AudioSystem::PlaySound(const std::string& Clip, float Volume, float Pitch) {
    GetAudioSource();
    if (CheckAudioSource()) return;
    if (const audio* entry = FindEntry(Clip)) PlayOn(entry->Clip, Volume, Pitch);
}

void AudioSystem::PlaySound(const std::string& Clip) {
    GetAudioSource();
    if (CheckAudioSource()) return;
    const audio* entry = FindEntry(Clip);
    if (!entry) {
        forge::Log("NO CLIP");
        return;
    }
    PlayOn(entry->Clip, entry->Volume, entry->Pitch);
}

FORGE_COMPONENT(AudioSystem);
FORGE_SERVICE(AudioSystem, init);

}  // namespace game
