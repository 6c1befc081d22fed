/*
 * Starts tweens and passes group calls on to a World's TweenSystem. Each start call packs its goal
 * into a Vector4, whatever the real type, and has the system create a record; the new handle is
 * then resolved to fill in what Create does not take, the rotate mode or the getter and setter.
 * Colour tweens are value tweens whose functions reach the component through a ColorLink. Group
 * calls only look for a system that already exists, and report 0 or false when there is none.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/TweenSystem.h"

namespace forge {

namespace {

// Tweens of a scene object run in that object's World; bare value tweens in the current one.
TweenSystem* System(const Component* target = nullptr) {
    // Never null on this path, so TransformTween uses the result untested; without a target the
    // caller must test it.
    if (target) return &target->world().GetSystem<TweenSystem>();
    World* world = World::Current();
    return world ? &world->GetSystem<TweenSystem>() : nullptr;
}

// Group calls on a World that never made a tween need not make its system.
TweenSystem* ExistingSystem() {
    // Null stands for two cases, no current World and a World without the system, so callers need
    // a single test.
    World* world = World::Current();
    return world ? world->FindSystem<TweenSystem>() : nullptr;
}

// The component order x, y, z, w is part of the record's format: whatever reads a rotation goal
// back must use the same one.
Vector4 FromQuat(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// The inverse of FromColor; alpha travels in w.
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// The mode is set after Create, through the handle just returned. Moves and scales leave it at
// Fast.
TweenHandle TransformTween(TweenProperty property, Transform& target, const Vector4& to, float seconds, Ease ease,
                           RotateMode mode = RotateMode::Fast) {
    TweenSystem* system = System(&target);
    TweenHandle h = system->Create(property, target, to, seconds, ease);
    system->Resolve(h.Index(), h.Generation())->rotateMode = mode;
    return h;
}

// A goal of 450 degrees about y becomes the orientation of 90 degrees in Fast mode, while
// Beyond360 stores the number 450 itself, so the extra turn is not lost.
TweenHandle RotationTween(TweenProperty property, Transform& target, const Vector3& euler, float seconds, Ease ease,
                          RotateMode mode) {
    // Fast rotations keep their target as an orientation, Beyond360 ones as the angles given.
    Vector4 to = mode == RotateMode::Fast ? FromQuat(FromEuler(euler)) : Vector4(euler, 0);
    // The mode must go into the record with the goal, as it alone tells whether the four numbers
    // are a quaternion or angles.
    return TransformTween(property, target, to, seconds, ease, mode);
}

// `target` only chooses the World here and is not stored in the record, so callers with a
// component must also call SetTarget on the handle.
TweenHandle ValueTween(TweenProperty property, std::function<Vector4()> get, std::function<void(const Vector4&)> set,
                       const Vector4& to, float seconds, Ease ease, const Component* target = nullptr) {
    TweenSystem* system = System(target);
    // No target and no current World: the caller gets an empty handle, and the functions are
    // dropped uncalled.
    if (!system) return {};
    TweenHandle h = system->Create(property, nullptr, to, seconds, ease);
    TweenRecord* r = system->Resolve(h.Index(), h.Generation());
    r->get = std::move(get);
    r->set = std::move(set);
    return h;
}

// A component's colour side, cast once when the tween is made: the getter and setter run every
// frame the tween moves. The Ref only ever reads as that component or as gone.
class ColorLink {
public:
    // Both arguments must be the same object seen through two bases; the caller has done the cast.
    ColorLink(Component& target, ColorTarget& colour) : ref(&target), colour(&colour) {}
    ColorTarget* Get() const { return ref.Get() ? colour : nullptr; }

private:
    // Tells whether the component still exists, which the raw pointer below cannot.
    Ref<Component> ref;
    // Not owned, and dangling once the component is destroyed, so read it only through Get().
    ColorTarget* colour;
};

}  // namespace

// ---- transform tweens ------------------------------------------------------------------------

TweenHandle Tween::LocalMove(Transform& target, const Vector3& to, float seconds, Ease ease) {
    // The fourth component is padding; the goal is in x, y and z.
    return TransformTween(TweenProperty::LocalPosition, target, Vector4(to, 0), seconds, ease);
}

TweenHandle Tween::Move(Transform& target, const Vector3& to, float seconds, Ease ease) {
    return TransformTween(TweenProperty::Position, target, Vector4(to, 0), seconds, ease);
}

TweenHandle Tween::Scale(Transform& target, const Vector3& to, float seconds, Ease ease) {
    return TransformTween(TweenProperty::LocalScale, target, Vector4(to, 0), seconds, ease);
}

TweenHandle Tween::Scale(Transform& target, float to, float seconds, Ease ease) {
    // One factor for all three axes: 2 becomes (2, 2, 2).
    return Scale(target, Vector3(to), seconds, ease);
}

TweenHandle Tween::LocalRotate(Transform& target, const Vector3& eulerDegrees, float seconds, Ease ease,
                               RotateMode mode) {
    return RotationTween(TweenProperty::LocalRotation, target, eulerDegrees, seconds, ease, mode);
}

TweenHandle Tween::LocalRotate(Transform& target, const Quaternion& to, float seconds, Ease ease) {
    // The mode stays Fast, because only then is the goal taken as an orientation.
    return TransformTween(TweenProperty::LocalRotation, target, FromQuat(to), seconds, ease);
}

TweenHandle Tween::Rotate(Transform& target, const Vector3& eulerDegrees, float seconds, Ease ease, RotateMode mode) {
    return RotationTween(TweenProperty::Rotation, target, eulerDegrees, seconds, ease, mode);
}

TweenHandle Tween::Rotate(Transform& target, const Quaternion& to, float seconds, Ease ease) {
    return TransformTween(TweenProperty::Rotation, target, FromQuat(to), seconds, ease);
}

// ---- value tweens ----------------------------------------------------------------------------

TweenHandle Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds,
                      Ease ease) {
    // The number travels in x. An empty getter reads as 0 and an empty setter is skipped, as
    // calling an empty std::function would throw.
    return ValueTween(
        TweenProperty::Float, [g = std::move(getter)] { return Vector4(g ? g() : 0.0f, 0, 0, 0); },
        [s = std::move(setter)](const Vector4& v) {
            if (s) s(v.x);
        },
        Vector4(to, 0, 0, 0), seconds, ease);
}

TweenHandle Tween::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                      const Vector3& to, float seconds, Ease ease) {
    // The value uses x, y and z, and the conversion back drops w. An empty getter reads as the
    // zero vector.
    return ValueTween(
        TweenProperty::Vector3, [g = std::move(getter)] { return Vector4(g ? g() : Vector3(0), 0); },
        [s = std::move(setter)](const Vector4& v) {
            if (s) s(Vector3(v));
        },
        Vector4(to, 0), seconds, ease);
}

TweenHandle Tween::To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                      float seconds, Ease ease) {
    // An empty getter reads as (1, 1, 1, 1), opaque white.
    return ValueTween(
        TweenProperty::Color, [g = std::move(getter)] { return g ? FromColor(g()) : Vector4(1); },
        [s = std::move(setter)](const Vector4& v) {
            if (s) s(ToColor(v));
        },
        FromColor(to), seconds, ease);
}

TweenHandle Tween::ColorTo(Component& target, const Color& to, float seconds, Ease ease) {
    // ColorTarget is no base of Component, so only a runtime cast can find it; null means that the
    // component has no colour.
    auto* colour = dynamic_cast<ColorTarget*>(&target);
    if (!colour) {
        LogWarning("Tween ColorTo: the target has no colour to tween");
        return {};
    }
    // Both lambdas copy the link, so nothing refers to this local after the return.
    const ColorLink link(target, *colour);
    return ValueTween(
               TweenProperty::Color,
               [link] {
                   ColorTarget* c = link.Get();
                   // White is only a filler for a component that is gone; the setter then writes
                   // nothing.
                   return FromColor(c ? c->GetColor() : Color::White());
               },
               [link](const Vector4& v) {
                   if (ColorTarget* c = link.Get()) c->SetColor(ToColor(v));
               },
               FromColor(to), seconds, ease, &target)
        .SetTarget(target);
}

TweenHandle Tween::Fade(Component& target, float alpha, float seconds, Ease ease) {
    auto* colour = dynamic_cast<ColorTarget*>(&target);
    if (!colour) {
        LogWarning("Tween Fade: the target has no colour to fade");
        return {};
    }
    // Only the alpha is tweened, as a single float in x, so the record holds no red, green or
    // blue.
    const ColorLink link(target, *colour);
    return ValueTween(
               TweenProperty::Float,
               [link] {
                   ColorTarget* c = link.Get();
                   return Vector4(c ? c->GetColor().a : 1.0f, 0, 0, 0);
               },
               [link](const Vector4& v) {
                   if (ColorTarget* c = link.Get()) {
                       // The colour is read afresh on each write, so changes made to red, green or
                       // blue during the fade are kept.
                       Color color = c->GetColor();
                       // Back and Elastic curves overshoot: a fade to 1 that reaches 1.1 on the
                       // way is written as 1.
                       color.a = std::clamp(v.x, 0.0f, 1.0f);
                       c->SetColor(color);
                   }
               },
               Vector4(alpha, 0, 0, 0), seconds, ease, &target)
        .SetTarget(target);
}

// ---- groups ----------------------------------------------------------------------------------

int Tween::Kill(const Object& target, bool complete) {
    TweenSystem* s = ExistingSystem();
    return s ? s->Kill(target, complete) : 0;
}

int Tween::KillById(std::string_view id, bool complete) {
    TweenSystem* s = ExistingSystem();
    return s ? s->KillById(id, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenSystem* s = ExistingSystem();
    return s ? s->KillAll(complete) : 0;
}

int Tween::RestartById(std::string_view id) {
    TweenSystem* s = ExistingSystem();
    return s ? s->RestartById(id) : 0;
}

int Tween::CompleteById(std::string_view id) {
    TweenSystem* s = ExistingSystem();
    return s ? s->CompleteById(id) : 0;
}

int Tween::Pause(const Object& target) {
    TweenSystem* s = ExistingSystem();
    // Pause and Play share SetPaused and differ only in the flag; the ById pair below does the
    // same with SetPausedById.
    return s ? s->SetPaused(target, true) : 0;
}

int Tween::Play(const Object& target) {
    TweenSystem* s = ExistingSystem();
    return s ? s->SetPaused(target, false) : 0;
}

int Tween::PauseById(std::string_view id) {
    TweenSystem* s = ExistingSystem();
    return s ? s->SetPausedById(id, true) : 0;
}

int Tween::PlayById(std::string_view id) {
    TweenSystem* s = ExistingSystem();
    return s ? s->SetPausedById(id, false) : 0;
}

bool Tween::IsTweening(const Object& target) {
    TweenSystem* s = ExistingSystem();
    // The null test comes first, so a World that never made a tween answers false without making a
    // system.
    return s && s->IsTweening(target);
}

size_t Tween::ActiveCount() {
    TweenSystem* s = ExistingSystem();
    return s ? s->ActiveCount() : 0;
}

}  // namespace forge
