#include "game/core/SoundForwarding.h"

#include "game/services/AudioSystem.h"

namespace game {

// Each form goes to the same form of the sound player, arguments unchanged.
void ForwardSound(int soundIndex, float volume, float pitch) {
    if (AudioSystem* player = AudioSystem::init.Get()) player->PlaySound(soundIndex, volume, pitch);
}
void ForwardSound(const forge::Asset<forge::AudioClip>& clip, float volume, float pitch) {
    if (AudioSystem* player = AudioSystem::init.Get()) player->PlaySound(clip, volume, pitch);
}
void ForwardSound(const std::string& clip, float volume, float pitch) {
    if (AudioSystem* player = AudioSystem::init.Get()) player->PlaySound(clip, volume, pitch);
}
void ForwardSound(const std::string& clip) {
    if (AudioSystem* player = AudioSystem::init.Get()) player->PlaySound(clip);
}

}  // namespace game
