#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"

namespace game {

// The game manager's sound shortcuts reach the sound player through these, so the flow core
// does not depend on the sound player's class. Each does nothing when no sound player exists.
void ForwardSound(int soundIndex, float volume, float pitch);
void ForwardSound(const forge::Asset<forge::AudioClip>& clip, float volume, float pitch);
void ForwardSound(const std::string& clip, float volume, float pitch);
void ForwardSound(const std::string& clip);

}  // namespace game
