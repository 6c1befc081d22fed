#include "engine/render/RigPoseCache.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace forge {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

static_assert(std::is_trivially_copyable_v<RigPoseCache::Key> && sizeof(RigPoseCache::Key) == 8 * sizeof(uint32_t),
              "keys are compared and hashed as their bits, so they must have no padding");

// Keys match when their bits do: a float that compares equal under another sign of zero, or
// a NaN, is a different pose or no pose to share, never a wrong one.
bool SameBits(const RigPoseCache::Key& a, const RigPoseCache::Key& b) {
    return std::memcmp(&a, &b, sizeof(RigPoseCache::Key)) == 0;
}

size_t Slot(const RigPoseCache::Key& key, size_t slots) {
    uint32_t words[8];
    std::memcpy(words, &key, sizeof(words));
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t w : words) h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h >> 40) & (slots - 1);
}

}  // namespace

RigPoseCache& RigPoseCache::ForThisThread() {
    thread_local RigPoseCache cache;
    return cache;
}

const RigPoseCache::Pose& RigPoseCache::Get(const Key& key) {
    Entry& e = entries[Slot(key, kSlots)];
    if (e.filled && SameBits(e.key, key)) {
        ++hits;
        return e.pose;
    }
    ++misses;
    e.key = key;
    e.pose = Compute(key);
    e.filled = true;
    return e.pose;
}

RigPoseCache::Pose RigPoseCache::Compute(const Key& k) {
    Pose p;
    float swing = k.swingDegrees * k.amount * std::sin(k.phase);
    p.legL = glm::normalize(AngleAxis(swing, Vec3::right));
    p.legR = glm::normalize(AngleAxis(-swing, Vec3::right));
    // Arms swing against the legs; in the T pose they stand straight out to the sides.
    float armSwing = -0.8f * swing * (1 - k.tpose);
    float spread = 6 + 84 * k.tpose;
    p.armL = glm::normalize(AngleAxis(-spread, Vec3::forward) * AngleAxis(armSwing, Vec3::right));
    p.armR = glm::normalize(AngleAxis(spread, Vec3::forward) * AngleAxis(-armSwing, Vec3::right));

    // Striding legs lower the hips; a hop lifts them; the dead lie on their back.
    float stand = kLegLength * std::cos(glm::radians(swing));
    if (k.hop > 0) stand += kHopHeight * std::sin(kPi * (1 - k.hop / kHopSeconds));
    float height = stand + (kLyingHeight - stand) * k.dead;
    Quaternion lean = AngleAxis(6 * k.amount * (k.backwards ? -1.0f : 1.0f), Vec3::right) *
                      AngleAxis(-6 * k.amount * k.side, Vec3::forward);
    Quaternion lying = AngleAxis(-90, Vec3::right);
    p.hipsPosition = Vector3(0, height, 0);
    p.hips = glm::normalize(Slerp(lean, lying, k.dead));
    return p;
}

}  // namespace forge
