/*
 * Turns calls on a lightweight handle into changes to the tween record that its slot and
 * generation name. Each public method here looks the record up anew, so a stale or default handle
 * does nothing and reads as inactive. Settings that only later frames read are written straight
 * into the record. Changes that affect the start, end, target or playing state go through
 * TweenSystem, which recomputes the end value, writes the target or refreshes its per-slot flags.
 * Setters return a copy of the handle for chaining, even when they did nothing.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace forge {

namespace {

bool IsRotation(TweenProperty p) { return p == TweenProperty::LocalRotation || p == TweenProperty::Rotation; }
bool TakesVector3(TweenProperty p) {
    return p == TweenProperty::LocalPosition || p == TweenProperty::Position || p == TweenProperty::LocalScale ||
           p == TweenProperty::Vector3;
}

void WarnKind(const char* given) {
    LogWarning(std::string("Tween From: a ") + given + " value does not fit this tween; ignored");
}

}  // namespace

TweenRecord* TweenHandle::Record() const { return system ? system->Resolve(index, generation) : nullptr; }

bool TweenHandle::IsActive() const { return Record() != nullptr; }

bool TweenHandle::IsPlaying() const {
    // A tween still waiting out its delay counts as playing.
    const TweenRecord* r = Record();
    return r && r->playing && !r->complete;
}

bool TweenHandle::IsComplete() const {
    const TweenRecord* r = Record();
    return r && r->complete;
}

bool TweenHandle::IsBackwards() const {
    const TweenRecord* r = Record();
    return r && r->backwards;
}

float TweenHandle::Duration() const {
    // Length of one cycle: 0.5 s with four loops still gives 0.5, and the delay is not included.
    const TweenRecord* r = Record();
    return r ? r->duration : 0.0f;
}

// ---- settings --------------------------------------------------------------------------------

TweenHandle TweenHandle::SetDelay(float seconds) {
    if (TweenRecord* r = Record()) {
        // Negative and NaN delays both fail the comparison and become 0.
        r->delay = seconds > 0.0f ? seconds : 0.0f;
        // Before the tween begins, the wait starts over with the full new delay; afterwards the
        // new value only matters at the next restart.
        if (!r->begun) r->delayLeft = r->delay;
    }
    return *this;
}

TweenHandle TweenHandle::SetId(std::string id) {
    if (TweenRecord* r = Record()) r->id = std::move(id);
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (TweenRecord* r = Record()) r->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) {
    if (TweenRecord* r = Record()) {
        // Any negative count means forever and 0 plays once: -5 becomes -1, 0 becomes 1, 3 stays
        // 3.
        r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        r->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) {
    // The system recomputes the end when the start is known: start 2 and target 3 end at 5 if
    // relative, at 3 if not.
    if (Record()) system->SetRelative(index, relative);
    return *this;
}

// Does not check the handle itself, so callers must have resolved the record first.
void TweenHandle::SetStart(const Vector4& value) { system->SetStart(index, value); }

TweenHandle TweenHandle::FromTargetWhenBegun() {
    // Only marks the start as unknown; a tween already under way keeps its stored start and end
    // until it is restarted or completed.
    if (Record()) system->ForgetStart(index);
    return *this;
}

TweenHandle TweenHandle::From(float value) {
    if (TweenRecord* r = Record()) {
        if (r->property == TweenProperty::Float) SetStart(Vector4(value, 0, 0, 0));
        else WarnKind("float");
    }
    return *this;
}

TweenHandle TweenHandle::From(const Vector3& value) {
    if (TweenRecord* r = Record()) {
        if (TakesVector3(r->property)) {
            SetStart(Vector4(value, 0));
        } else if (IsRotation(r->property)) {
            // The stored start must match the mode: Fast interpolates quaternions packed as x, y,
            // z, w, Beyond360 interpolates Euler degrees.
            if (r->rotateMode == RotateMode::Fast) {
                Quaternion q = FromEuler(value);
                SetStart(Vector4(q.x, q.y, q.z, q.w));
            } else {
                SetStart(Vector4(value, 0));  // kept as given: -90 stays -90 for the numeric run
            }
        } else {
            WarnKind("vector");
        }
    }
    return *this;
}

TweenHandle TweenHandle::From(const Color& value) {
    if (TweenRecord* r = Record()) {
        if (r->property == TweenProperty::Color) SetStart(Vector4(value.r, value.g, value.b, value.a));
        else WarnKind("colour");
    }
    return *this;
}

TweenHandle TweenHandle::From(const Quaternion& value) {
    if (TweenRecord* r = Record()) {
        // A quaternion cannot carry whole turns, so a Beyond360 start given this way loses them.
        if (!IsRotation(r->property)) WarnKind("rotation");
        else if (r->rotateMode == RotateMode::Fast) SetStart(Vector4(value.x, value.y, value.z, value.w));
        else SetStart(Vector4(ToEuler(value), 0));
    }
    return *this;
}

TweenHandle TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (TweenRecord* r = Record()) r->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) {
    // Read when the tween finishes, after its callback; setting it on an already completed tween
    // does not release it.
    if (TweenRecord* r = Record()) r->autoKill = autoKill;
    return *this;
}

TweenHandle TweenHandle::SetOwner(Object& owner) {
    if (TweenRecord* r = Record()) r->owner = Ref<Object>(&owner);
    return *this;
}

bool TweenHandle::TakesTarget() const {
    TweenRecord* r = Record();
    if (!r) return false;
    // Transform tweens cast their target to Transform without a check, so a different object must
    // not reach them.
    const bool valueTween = r->property == TweenProperty::Float || r->property == TweenProperty::Vector3 ||
                            r->property == TweenProperty::Color;
    if (!valueTween) LogWarning("Tween SetTarget: a transform tween keeps the transform it was made for");
    return valueTween;
}

TweenHandle TweenHandle::SetTarget(Object& target) {
    if (TakesTarget()) system->SetTarget(index, target);
    return *this;
}

TweenHandle TweenHandle::SetTarget(Component& target) {
    if (TakesTarget()) system->SetTarget(index, target);
    return *this;
}

// ---- control ---------------------------------------------------------------------------------

void TweenHandle::Pause() {
    // Goes through the system because its moving flag must change along with the record.
    if (Record()) system->SetPlaying(index, false);
}

void TweenHandle::Play() {
    if (Record()) system->SetPlaying(index, true);
}

void TweenHandle::PlayForward() {
    if (Record()) system->PlayForward(index);
}

void TweenHandle::PlayBackwards() {
    if (Record()) system->PlayBackwards(index);
}

void TweenHandle::Restart(bool includeDelay) {
    if (Record()) system->Restart(index, includeDelay);
}

void TweenHandle::Rewind() {
    if (Record()) system->Rewind(index);
}

void TweenHandle::Complete() {
    if (Record()) system->Complete(index);
}

void TweenHandle::Kill(bool complete) {
    // With `complete`, the end value is written and the callback runs before release; a tween
    // already complete does not fire it again.
    if (Record()) system->Kill(index, complete);
}

}  // namespace forge
