#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace forge {

// Where a World's frames go, phase by phase: filled while a World has one set (benchmarks, the
// developer overlay), and free otherwise. Each phase sums the nanoseconds of every frame since
// the last Reset.
class FrameProfile {
public:
    enum Phase : uint8_t {
        Input,
        Starts,
        FixedUpdates,
        Physics,      // the systems' fixed steps: transform sync, Bullet, contacts
        Updates,
        Routines,     // routines and delayed calls after the Updates and fixed steps
        Systems,      // tweens and other per-frame systems
        LateUpdates,  // rigs pose here
        Render,
        EndOfFrame,
        Destroys,
        Count
    };
    static const char* Name(Phase phase);

    void Reset();
    void Add(Phase phase, int64_t nanoseconds) { ns[phase] += nanoseconds; }
    int64_t Nanoseconds(Phase phase) const { return ns[phase]; }
    int64_t Total() const;
    uint64_t frames = 0;

private:
    std::array<int64_t, Count> ns{};
};

// Times the stretch from one Mark to the next into a profile; does nothing without one.
class PhaseClock {
public:
    explicit PhaseClock(FrameProfile* profile) : profile(profile) {
        if (profile) last = std::chrono::steady_clock::now();
    }
    void Mark(FrameProfile::Phase phase) {
        if (!profile) return;
        auto now = std::chrono::steady_clock::now();
        profile->Add(phase, std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
    }

private:
    FrameProfile* profile;
    std::chrono::steady_clock::time_point last;
};

}  // namespace forge
