#include "engine/tween/TweenAnimation.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/Tween.h"

namespace forge {

namespace {
bool IsColorKind(TweenAnimationType type) {
    return type == TweenAnimationType::Fade || type == TweenAnimationType::Color;
}

Component* FirstColorTarget(const GameObject& object) {
    for (const auto& c : object.Components())
        if (dynamic_cast<ColorTarget*>(c.get())) return c.get();
    return nullptr;
}
}  // namespace

void TweenAnimation::Awake() {
    // Made now, not on first play, so that Tween::RestartById finds it from the start.
    EnsureTween();
}

void TweenAnimation::OnEnable() {
    if (autoplay) Restart(!useFrom);
}

void TweenAnimation::OnDestroy() { tween.Kill(); }

Transform* TweenAnimation::AnimatedTransform() const {
    if (target.IsUnset()) return &transform();
    Component* c = target.Get();
    return c ? &c->transform() : nullptr;
}

Component* TweenAnimation::ColorComponent() const {
    Component* named = target.IsUnset() ? nullptr : target.Get();
    if (!target.IsUnset() && !named) return nullptr;
    // The one found last time is still the answer while it lives: components are only ever
    // added after it, so it stays the first with a colour. A pooled label asks on every hand-out.
    if (Component* found = colourFound.Get(); found && colourFor == named) return found;
    Component* c = nullptr;
    if (!named)
        c = FirstColorTarget(gameObject());
    else  // data may name the object by any of its components (its Transform, say)
        c = dynamic_cast<ColorTarget*>(named) ? named : FirstColorTarget(named->gameObject());
    colourFound = c;
    colourFor = named;
    return c;
}

TweenHandle TweenAnimation::MakeTween() {
    TweenHandle h;
    if (IsColorKind(animationType)) {
        Component* c = ColorComponent();
        if (!c) {
            if (!warned) LogWarning("TweenAnimation on " + gameObject().name + ": no colour to tween");
            warned = true;
            return {};
        }
        h = animationType == TweenAnimationType::Fade ? Tween::Fade(*c, toAlpha, duration, ease)
                                                      : Tween::ColorTo(*c, toColor, duration, ease);
    } else {
        Transform* t = AnimatedTransform();
        if (!t) return {};
        switch (animationType) {
            case TweenAnimationType::LocalMove: h = Tween::LocalMove(*t, to, duration, ease); break;
            case TweenAnimationType::Move: h = Tween::Move(*t, to, duration, ease); break;
            case TweenAnimationType::Scale: h = Tween::Scale(*t, to, duration, ease); break;
            case TweenAnimationType::LocalRotate: h = Tween::LocalRotate(*t, to, duration, ease, rotateMode); break;
            case TweenAnimationType::Rotate: h = Tween::Rotate(*t, to, duration, ease, rotateMode); break;
            default: break;
        }
    }
    return h.SetDelay(delay)
        .SetId(id)
        .SetLoops(loops, loopType)
        .SetRelative(relative)
        .SetIgnoreTimeScale(ignoreTimeScale)
        .SetAutoKill(false)
        .SetOwner(*this);
}

bool TweenAnimation::EnsureTween(bool fromCurrent) {
    if (tween.IsActive()) return true;
    tween = MakeTween();
    if (!tween.IsActive()) return false;
    if (useFrom && !fromCurrent) ApplyConfiguredStart();
    else ApplyCurrentAsStart();
    tween.Rewind();  // waits, paused, until played
    return true;
}

void TweenAnimation::ApplyConfiguredStart() {
    switch (animationType) {
        case TweenAnimationType::Fade: tween.From(fromAlpha); break;
        case TweenAnimationType::Color: tween.From(fromColor); break;
        default: tween.From(from); break;
    }
}

void TweenAnimation::ApplyCurrentAsStart() {
    if (IsColorKind(animationType)) {
        Component* c = ColorComponent();
        auto* colour = dynamic_cast<ColorTarget*>(c);
        if (!colour) return;
        if (animationType == TweenAnimationType::Fade) tween.From(colour->GetColor().a);
        else tween.From(colour->GetColor());
        return;
    }
    Transform* t = AnimatedTransform();
    if (!t) return;
    switch (animationType) {
        case TweenAnimationType::LocalMove: tween.From(t->localPosition()); break;
        case TweenAnimationType::Move: tween.From(t->position()); break;
        case TweenAnimationType::Scale: tween.From(t->localScale()); break;
        case TweenAnimationType::LocalRotate: tween.From(t->localRotation()); break;
        case TweenAnimationType::Rotate: tween.From(t->rotation()); break;
        default: break;
    }
}

void TweenAnimation::Restart(bool fromCurrent) {
    bool existed = tween.IsActive();
    if (!EnsureTween(fromCurrent)) return;
    // A tween made just now already has the configured start.
    if (existed && !fromCurrent && useFrom) ApplyConfiguredStart();
    // From where the object is when the tween begins, not where it is now: an object enabled and
    // then placed in the same frame (a pooled copy handed out) moves from its new place.
    if (fromCurrent) tween.FromTargetWhenBegun();
    tween.Restart(true);
}

void TweenAnimation::PlayForward() {
    if (EnsureTween()) tween.PlayForward();
}

void TweenAnimation::PlayBackwards() {
    if (EnsureTween()) tween.PlayBackwards();
}

void TweenAnimation::Rewind() {
    if (EnsureTween()) tween.Rewind();
}

void TweenAnimation::Complete() {
    if (EnsureTween()) tween.Complete();
}

void TweenAnimation::Pause() { tween.Pause(); }

void TweenAnimation::Play() {
    if (EnsureTween()) tween.Play();
}

TweenHandle TweenAnimation::GetTween() {
    EnsureTween();
    return tween;
}

FORGE_COMPONENT(TweenAnimation);

}  // namespace forge
