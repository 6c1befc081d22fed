#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenKinds.h"

namespace forge {

class ColorTarget;

// What a TweenAnimation animates. Fade and Color drive a component that implements ColorTarget.
enum class TweenAnimationType { LocalMove, Move, Scale, LocalRotate, Rotate, Fade, Color };
FORGE_ENUM(TweenAnimationType, LocalMove, Move, Scale, LocalRotate, Rotate, Fade, Color);

// One tween configured in level data: a label that pops up, a panel that slides in and out, a
// gate that rises. Its tween is made when the component wakes and is kept after completing, so
// code (and Tween::RestartById with its `id`) can restart it, play it backwards or rewind it.
//
// The start value is `from`/`fromColor`/`fromAlpha` when `useFrom` is set, otherwise the
// target's value when the tween is made or restarted from the current value. With `autoplay` the
// tween restarts each time the component is enabled: from `from` with `useFrom`, otherwise from
// wherever the target is then. Rotation values are Euler angles in degrees.
class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    // What is animated: a component whose Transform moves, or a ColorTarget for Fade and Color.
    // Unset: this object's Transform, or the first ColorTarget component on this object.
    Ref<Component> target;
    bool useFrom = false;
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    Color fromColor = Color::White();
    Color toColor = Color::White();
    float fromAlpha = 0;
    float toAlpha = 1;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    std::string id;
    bool autoplay = true;
    int loops = 1;  // -1 forever
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool ignoreTimeScale = false;
    RotateMode rotateMode = RotateMode::Fast;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Plays from the start again, waiting the delay first. With `fromCurrent` the target's
    // current value becomes the new start (a relative tween then also moves its end).
    void Restart(bool fromCurrent = false);
    void PlayForward();
    // Runs back to the start from wherever the tween is, the completed end included.
    void PlayBackwards();
    // Back to the start, paused.
    void Rewind();
    // Jumps to the end.
    void Complete();
    void Pause();
    void Play();

    // The tween, made on demand (again, if something killed it).
    TweenHandle GetTween();

    template <class V>
    void Reflect(V& v) {
        v("animationType", animationType);
        v("target", target);
        v("useFrom", useFrom);
        v("from", from);
        v("to", to);
        v("fromColor", fromColor);
        v("toColor", toColor);
        v("fromAlpha", fromAlpha);
        v("toAlpha", toAlpha);
        // Seconds a step can be divided by: 0 (at once), or from 0.1 ms to a day.
        v("duration", duration, FieldRange{0, 86400, 1e-4});
        v("delay", delay, FieldRange{0, 86400});
        v("ease", ease);
        v("id", id);
        v("autoplay", autoplay);
        v("loops", loops, FieldRange{-1, 2147483647});
        v("loopType", loopType);
        v("relative", relative);
        v("ignoreTimeScale", ignoreTimeScale);
        v("rotateMode", rotateMode);
        v.Method("Restart", &TweenAnimation::Restart);
        v.Method("PlayForward", &TweenAnimation::PlayForward);
        v.Method("PlayBackwards", &TweenAnimation::PlayBackwards);
        v.Method("Rewind", &TweenAnimation::Rewind);
        v.Method("Complete", &TweenAnimation::Complete);
        v.Method("Pause", &TweenAnimation::Pause);
        v.Method("Play", &TweenAnimation::Play);
    }

private:
    bool EnsureTween(bool fromCurrent = false);
    TweenHandle MakeTween();
    Transform* AnimatedTransform() const;
    Component* ColorComponent() const;
    void ApplyCurrentAsStart();
    void ApplyConfiguredStart();

    TweenHandle tween;
    bool warned = false;
    // What ColorComponent found, and for which named component (null: this object).
    mutable Ref<Component> colourFound;
    mutable const Component* colourFor = nullptr;
};

}  // namespace forge
