#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace forge {

// The bone rotations of a CharacterRig's pose, computed once for every rig that is at the same
// point of the same motion.
//
// A crowd of one squad walks alike: the soldiers made by one gate start their walk in the same
// frame, read the same parameters and so step through the same phases, frame after frame. Their
// bones take the same rotations, and the sines, angle-axis turns and blends behind them need
// working out once per distinct pose, not once per soldier. A rig steps its own few numbers
// (phase, walk amount, fall, T pose, hop) as before and asks here for the bones they give.
//
// The cache holds a few dozen poses, found by the exact bits of what a pose depends on, so a
// pose read from it is the very pose the rig would have computed: sharing changes no bone by
// even the last bit. It is a pure function's memo and holds no game state, so one per thread
// serves every World on it.
class RigPoseCache {
public:
    // Everything a pose depends on once the rig has stepped its state for the frame.
    struct Key {
        float phase = 0;
        float amount = 0;
        float dead = 0;
        float tpose = 0;
        float hop = 0;
        float side = 0;         // "X Direction" clamped to [-1, 1]
        float swingDegrees = 0;
        uint32_t backwards = 0;  // "Y Direction" below zero
    };

    // The local pose the bones take, rotations already of unit length as bones store them.
    struct Pose {
        Quaternion legL{1, 0, 0, 0}, legR{1, 0, 0, 0}, armL{1, 0, 0, 0}, armR{1, 0, 0, 0};
        Quaternion hips{1, 0, 0, 0};
        Vector3 hipsPosition{0, 0, 0};
    };

    // The pose of `key`, computed on a miss. The reference holds until the next call.
    const Pose& Get(const Key& key);

    // The pose worked out afresh, as a miss does.
    static Pose Compute(const Key& key);

    // The cache of the calling thread.
    static RigPoseCache& ForThisThread();

    uint64_t Hits() const { return hits; }
    uint64_t Misses() const { return misses; }

    // Leg length, hop height and the hips' height lying on the back, shared with the rig.
    static constexpr float kLegLength = 0.40f;
    static constexpr float kHopSeconds = 0.45f;
    static constexpr float kHopHeight = 0.35f;
    static constexpr float kLyingHeight = 0.13f;

private:
    struct Entry {
        Key key;
        Pose pose;
        bool filled = false;
    };
    // A power of two: the slot is the low bits of the key's hash. A squad's few groups of
    // soldiers, an enemy squad's and the leaders fit with room for collisions.
    static constexpr size_t kSlots = 64;
    std::array<Entry, kSlots> entries{};
    uint64_t hits = 0;
    uint64_t misses = 0;
};

}  // namespace forge
