#pragma once
// A sound device that plays a World's mixer only when a test drains it: what reaches the
// speaker, sample for sample, without a sound card or its thread.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Backends.h"
#include "engine/core/World.h"

namespace testsupport {

class HandDrainedAudio : public forge::AudioBackend {
public:
    bool HasDevice() const override { return stream != nullptr; }
    bool Play(std::shared_ptr<forge::AudioStream> s, std::string&) override {
        stream = std::move(s);
        return true;
    }
    void Stop() override { stream.reset(); }
    const forge::AudioStream* Playing() const override { return stream.get(); }

    // Puts the device in `world` and opens it; false when the engine would not play on it.
    static bool Open(forge::World& world) {
        world.backends().audio = std::make_unique<HandDrainedAudio>();
        return world.GetSystem<forge::AudioEngine>().OpenDevice();
    }

    // The loudest sample of the next `frames` frames of `world`'s mixer.
    static float Peak(forge::World& world, size_t frames) {
        std::vector<float> out(frames * forge::AudioMixer::kChannels);
        world.GetSystem<forge::AudioEngine>().Mixer().Mix(out.data(), frames);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        return peak;
    }

private:
    std::shared_ptr<forge::AudioStream> stream;
};

}  // namespace testsupport
