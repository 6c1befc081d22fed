/*
 * Mixes the playing voices into one stereo buffer. Start, Update and the stop calls change the
 * voice list under the lock that Mix also takes, so changes land between buffers. Mix runs each
 * voice through MixVoiceAs, which steps a fractional position through the clip and carries
 * position, gain and ramp over to the next buffer. A stop is only a ramp to zero, and the voice
 * leaves the list when Mix has played that ramp out.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace forge {

namespace {
// The finite test is needed because std::clamp would pass a NaN through. Infinities also take the
// fallback, not the nearer limit.
float Sanitized(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
}  // namespace

AudioMixer::AudioMixer(int sampleRate) : rate(sampleRate > 0 ? sampleRate : AudioClip::kSampleRate) {}

// The ramp starts from the gain reached so far, so a new target in the middle of a ramp causes no
// jump: at 0.5, a target of 0 gives a step of -0.5 / 256.
void AudioMixer::BeginRamp(Voice& v, float target) {
    v.targetGain = target;
    v.rampLeft = kRampFrames;
    v.gainStep = (target - v.gain) / kRampFrames;
}

void AudioMixer::Start(uint32_t id, std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    if (!clip || clip->frames() == 0) return;
    std::lock_guard guard(lock);
    // Over the limit the oldest voice fades out (a cut would click); voices already fading
    // count only against a hard limit twice as high.
    size_t sounding = static_cast<size_t>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.stopping; }));
    if (sounding >= kMaxVoices) {
        // Voices are appended on start and erased in place, so the first one not yet stopping is
        // the oldest.
        for (Voice& old : voices) {
            if (old.stopping) continue;
            old.stopping = true;
            BeginRamp(old, 0.0f);
            break;
        }
    }
    // Here the oldest entry goes at once, fading or not, which keeps the list at 128 voices or
    // fewer.
    if (voices.size() >= 2 * kMaxVoices) voices.erase(voices.begin());
    Voice v;
    v.id = id;
    v.clip = std::move(clip);
    v.pitch = Sanitized(settings.pitch, 1.0f / 64, 64.0f, 1.0f);
    v.loop = settings.loop;
    // A voice starts at full gain: the clip's own first samples fade it in.
    v.gain = v.targetGain = Sanitized(settings.gain, 0.0f, 16.0f, 0.0f);
    voices.push_back(std::move(v));
}

void AudioMixer::Update(uint32_t id, float gain, float pitch) {
    std::lock_guard guard(lock);
    for (Voice& v : voices) {
        if (v.id != id || v.stopping) continue;
        v.pitch = Sanitized(pitch, 1.0f / 64, 64.0f, v.pitch);
        float g = Sanitized(gain, 0.0f, 16.0f, 0.0f);
        // Starting a ramp again for an unchanged target would stretch it out with each repeated
        // call.
        if (g != v.targetGain) BeginRamp(v, g);
    }
}

void AudioMixer::Stop(uint32_t id) {
    std::lock_guard guard(lock);
    for (Voice& v : voices) {
        // A voice already fading is left alone, since a second stop would restart its ramp and
        // make it last longer.
        if (v.id != id || v.stopping) continue;
        v.stopping = true;
        BeginRamp(v, 0.0f);
    }
}

void AudioMixer::StopAll() {
    std::lock_guard guard(lock);
    for (Voice& v : voices) {
        if (v.stopping) continue;
        v.stopping = true;
        BeginRamp(v, 0.0f);
    }
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard guard(lock);
    return voices.size();
}

// A voice that is fading out still counts as playing until Mix drops it.
bool AudioMixer::IsPlaying(uint32_t id) const {
    std::lock_guard guard(lock);
    return std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == id; });
}

uint64_t AudioMixer::FramesMixed() const {
    std::lock_guard guard(lock);
    return framesMixed;
}

namespace {

// One sample frame of a clip at a fractional position, for frames whose next frame exists.
template <int Channels>
inline void Interpolated(const float* s, double position, float& left, float& right) {
    const size_t i = static_cast<size_t>(position);
    // The fraction weighs the two neighbouring frames: position 2.25 gives three quarters of frame
    // 2 and one quarter of frame 3.
    const float t = static_cast<float>(position - static_cast<double>(i));
    if constexpr (Channels == 1) {
        left = right = s[i] + (s[i + 1] - s[i]) * t;
    } else {
        left = s[2 * i] + (s[2 * i + 2] - s[2 * i]) * t;
        right = s[2 * i + 1] + (s[2 * i + 3] - s[2 * i + 1]) * t;
    }
}

// The last frame of a clip: a one-shot fades towards silence, a loop towards its first frame.
template <int Channels>
inline void AtEnd(const float* s, size_t last, double position, bool loop, float& left, float& right) {
    const float t = static_cast<float>(position - static_cast<double>(last));
    if constexpr (Channels == 1) {
        // There is no next frame to read here, so one is supplied. Halfway past a last sample of
        // 0.8, a one-shot gives 0.4.
        const float b = loop ? s[0] : 0.0f;
        left = right = s[last] + (b - s[last]) * t;
    } else {
        const float bl = loop ? s[0] : 0.0f, br = loop ? s[1] : 0.0f;
        left = s[2 * last] + (bl - s[2 * last]) * t;
        right = s[2 * last + 1] + (br - s[2 * last + 1]) * t;
    }
}

}  // namespace

template <int Channels>
bool AudioMixer::MixVoiceAs(Voice& v, float* out, size_t frames) const {
    const float* s = v.clip->samples().data();
    const size_t clipFrames = v.clip->frames();
    const double length = static_cast<double>(clipFrames);
    const double interior = length - 1;  // positions below this have a next frame to blend with
    // Clip frames per output frame, which also covers a device rate unlike the clip's: at pitch 1,
    // 44100 Hz into 48000 Hz steps by 0.91875.
    const double step = static_cast<double>(v.pitch) * v.clip->frequency() / rate;
    double position = v.position;
    float gain = v.gain;
    size_t f = 0;
    bool alive = true;
    while (f < frames) {
        if (position >= length) {
            if (!v.loop) {
                alive = false;
                break;
            }
            // Keeping the overshoot holds the loop in time: in a clip of 100 frames, position
            // 100.5 goes on at 0.5.
            position = std::fmod(position, length);
        }
        // A run of frames with one gain rule (ramping or steady) inside the clip: the hot loop.
        const size_t run = v.rampLeft > 0 ? std::min(frames - f, static_cast<size_t>(v.rampLeft)) : frames - f;
        const float gainStep = v.rampLeft > 0 ? v.gainStep : 0.0f;
        size_t k = 0;
        float left, right;
        for (; k < run && position < interior; ++k) {
            Interpolated<Channels>(s, position, left, right);
            out[2 * (f + k)] += left * gain;
            out[2 * (f + k) + 1] += right * gain;
            position += step;
            gain += gainStep;
        }
        // Adds one frame from the last stretch of the clip; at low pitch the outer loop comes back
        // here for more. Since position is below length at this point, each pass adds at least one
        // frame and the outer loop moves on. A clip of one frame is played wholly by this branch.
        if (k < run && position < length) {
            AtEnd<Channels>(s, clipFrames - 1, position, v.loop, left, right);
            out[2 * (f + k)] += left * gain;
            out[2 * (f + k) + 1] += right * gain;
            position += step;
            gain += gainStep;
            ++k;
        }
        f += k;
        if (v.rampLeft > 0) {
            v.rampLeft -= static_cast<int>(k);
            if (v.rampLeft == 0) {
                // Setting the target exactly removes the rounding error that 256 small additions
                // leave.
                gain = v.targetGain;
                if (v.stopping) {
                    alive = false;
                    break;
                }
            }
        }
    }
    v.position = position;
    v.gain = gain;
    return alive;
}

bool AudioMixer::MixVoice(Voice& v, float* out, size_t frames) const {
    return v.clip->channels() == 1 ? MixVoiceAs<1>(v, out, frames) : MixVoiceAs<2>(v, out, frames);
}

void AudioMixer::Mix(float* out, size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    std::lock_guard guard(lock);
    // The index moves only past a voice that stays, because erasing shifts the next one into its
    // place. Erasing in place also keeps the order by age that Start relies on.
    for (size_t i = 0; i < voices.size();) {
        if (MixVoice(voices[i], out, frames)) {
            ++i;
        } else {
            voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Clamping waits for the full sum: 0.8 + 0.7 - 0.6 gives 0.9, while clamping after each voice
    // would give 0.4.
    for (size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesMixed += frames;
}

}  // namespace forge
