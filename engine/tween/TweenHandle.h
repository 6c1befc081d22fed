#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenKinds.h"

namespace forge {

class Component;
class Object;
class TweenSystem;
struct TweenRecord;

// A handle to one running tween, returned by the Tween functions and configured fluently:
//
//     Tween::LocalMove(soldier, place, 0.5f, Ease::OutBack).SetDelay(0.2f).SetId("Form");
//
// It names the tween by slot and generation, so it reads as ended (IsActive false, every call a
// no-op) once the tween has completed, been killed, or lost its target. A handle belongs to the
// World whose tween system made it and must not be used after that World is gone.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
        : system(system), index(index), generation(generation) {}

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration() const;

    // ---- settings (each returns the handle, for chaining) --------------------------------
    // Seconds before the tween starts moving; its start value is read when the delay runs out.
    TweenHandle SetDelay(float seconds);
    TweenHandle SetId(std::string id);
    TweenHandle SetEase(Ease ease);
    // `count` cycles in all (1 = play once, -1 = forever).
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart);
    // Called once each time the tween completes (after its last cycle); not when it is killed
    // without completing, nor when its target is destroyed.
    TweenHandle OnComplete(std::function<void()> callback);
    // The target value is a change added to the start value (for a rotation, a turn about
    // the object's own axes in Fast mode, added Euler angles in Beyond360 mode).
    TweenHandle SetRelative(bool relative = true);
    // Start from this value instead of the target's value when the tween starts; the target is
    // set to it at once. Rotations take Euler degrees or a quaternion. A value of the wrong kind
    // for the tween is refused with a warning.
    TweenHandle From(float value);
    TweenHandle From(const Vector3& value);
    TweenHandle From(const Color& value);
    TweenHandle From(const Quaternion& value);
    // Forget any start value: the target's value is read when the tween next begins (after its
    // delay), so a change made to the target between now and then is where it starts from.
    // Call it before Restart, which otherwise puts the target back at the old start.
    TweenHandle FromTargetWhenBegun();
    // Run on unscaled time: keeps going while the game is paused with a time scale of 0.
    TweenHandle SetIgnoreTimeScale(bool ignore = true);
    // Whether the tween leaves the system when it completes (default true). A kept tween can be
    // restarted, rewound or played backwards after completing.
    TweenHandle SetAutoKill(bool autoKill);
    // The tween also ends (silently) when `owner` is destroyed.
    TweenHandle SetOwner(Object& owner);
    // For getter/setter tweens: what they animate, so Tween::Kill(target) finds them and they end
    // with it.
    TweenHandle SetTarget(Object& target);
    TweenHandle SetTarget(Component& target);

    // ---- control --------------------------------------------------------------------------
    void Pause();
    void Play();  // resume in the current direction
    void PlayForward();
    // Runs back to the start from wherever the tween is (also from its end once complete) and
    // stops there.
    void PlayBackwards();
    // From the start values again, waiting the delay again unless `includeDelay` is false.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind();
    // Jumps to the end value and completes (the completion callback runs).
    void Complete();
    void Kill(bool complete = false);

    uint32_t Index() const { return index; }
    uint32_t Generation() const { return generation; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    TweenRecord* Record() const;
    // Whether the tween takes a target (value tweens do; a transform tween says why not).
    bool TakesTarget() const;
    void SetStart(const Vector4& value);

    TweenSystem* system = nullptr;
    uint32_t index = 0;
    uint32_t generation = 0;
};

}  // namespace forge
