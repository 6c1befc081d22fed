#pragma once
// Where a World's frames go, phase by phase, printed beside the timings: what dominates a
// frame, for the notes on a benchmark that misses its goal.
#include <chrono>
#include <cstdio>

#include "engine/core/FrameProfile.h"
#include "engine/core/World.h"
#include "engine/render/RigPoseCache.h"

namespace benchphases {

inline void Print(const char* label, forge::World& world, int frames) {
    forge::FrameProfile profile;
    const forge::RigPoseCache& poses = forge::RigPoseCache::ForThisThread();
    const uint64_t hits = poses.Hits(), misses = poses.Misses();
    world.SetProfile(&profile);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.Step();
    const double total =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    world.SetProfile(nullptr);
    std::printf("%s: %.0f us per frame;", label, total / frames / 1e3);
    for (int p = 0; p < forge::FrameProfile::Count; ++p) {
        const auto phase = static_cast<forge::FrameProfile::Phase>(p);
        const double share = 100.0 * static_cast<double>(profile.Nanoseconds(phase)) / total;
        if (share >= 0.5) std::printf(" %s %.0f%%", forge::FrameProfile::Name(phase), share);
    }
    // How many rig poses were one already worked out that frame for another rig.
    const double shared = static_cast<double>(poses.Hits() - hits), posed = shared + static_cast<double>(poses.Misses() - misses);
    if (posed > 0) std::printf(" (%.0f rig poses a frame, %.0f%% shared)", posed / frames, 100.0 * shared / posed);
    std::printf("\n");
}

}  // namespace benchphases
