#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenKinds.h"

namespace forge {

class Component;
class Object;
class Transform;

// Starting and steering tweens. A tween starts playing at once (after its
// delay), reads its start value from the target when the delay runs out, advances on game time
// after the Updates, and ends silently if its target is destroyed. Several tweens may drive the
// same value; the one made last writes last each frame.
//
//     Tween::LocalMove(transform(), goal, 0.5f, Ease::OutBack).SetDelay(0.1f).OnComplete([...] {...});
//     Tween::Kill(soldier.transform());
//     Tween::RestartById("MaxLoad");
//
// Tweens of a Transform or component run in that object's World; getter/setter tweens and the
// group calls use the current World, and do nothing without one (returning an ended handle).
class Tween {
public:
    // ---- transform tweens ------------------------------------------------------------------
    static TweenHandle LocalMove(Transform& target, const Vector3& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle Move(Transform& target, const Vector3& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle Scale(Transform& target, const Vector3& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle Scale(Transform& target, float to, float seconds, Ease ease = Ease::OutQuad);
    // Rotations to Euler angles in degrees (applied z, x, y) or to an orientation.
    static TweenHandle LocalRotate(Transform& target, const Vector3& eulerDegrees, float seconds,
                                   Ease ease = Ease::OutQuad, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& target, const Quaternion& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle Rotate(Transform& target, const Vector3& eulerDegrees, float seconds, Ease ease = Ease::OutQuad,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle Rotate(Transform& target, const Quaternion& to, float seconds, Ease ease = Ease::OutQuad);

    // ---- value tweens ----------------------------------------------------------------------
    // A value read and written through a getter/setter pair. Such a tween has no target of its
    // own: give it one with SetTarget (or an owner with SetOwner) whenever the functions reach
    // into a scene object, so that it ends with that object.
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds,
                          Ease ease = Ease::OutQuad);
    static TweenHandle To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                          const Vector3& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                          float seconds, Ease ease = Ease::OutQuad);
    // The colour, or only the alpha, of a component that implements ColorTarget; the tween
    // targets the component. A component without a colour gets a warning and an ended handle.
    static TweenHandle ColorTo(Component& target, const Color& to, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle Fade(Component& target, float alpha, float seconds, Ease ease = Ease::OutQuad);

    // ---- groups ----------------------------------------------------------------------------
    // `target` names what the tweens animate (a Transform, a component) or their owner (see
    // TweenHandle::SetOwner); a GameObject also names the tweens of its components. With
    // `complete`, each jumps to its end and its completion callback runs first. Each returns
    // how many tweens it affected.
    static int Kill(const Object& target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    // Every tween with the identifier goes back to its start values and plays again, waiting
    // its delay first; completed tweens that were kept (TweenAnimation's) included.
    static int RestartById(std::string_view id);
    static int CompleteById(std::string_view id);
    static int Pause(const Object& target);
    static int Play(const Object& target);
    static int PauseById(std::string_view id);
    static int PlayById(std::string_view id);
    // A tween on the target that has not completed (paused ones included).
    static bool IsTweening(const Object& target);
    static size_t ActiveCount();
};

}  // namespace forge
