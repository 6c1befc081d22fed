#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace forge {

namespace {

// Frame times are sums of float deltas; a tween of 0.5 s at 60 frames per second must end on
// frame 30, not 31 because thirty sixtieths add up to 0.49999997.
constexpr float kTimeEpsilon = 1e-5f;

Vector4 FromQuat(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

bool IsRotation(TweenProperty p) { return p == TweenProperty::LocalRotation || p == TweenProperty::Rotation; }
bool IsTransformProperty(TweenProperty p) {
    return p == TweenProperty::LocalPosition || p == TweenProperty::Position || p == TweenProperty::LocalScale ||
           IsRotation(p);
}

bool SameObject(const Ref<Object>& ref, const Object& object) {
    return !ref.IsUnset() && ref.RawIndex() == object.SlotIndex() && ref.RawGeneration() == object.SlotGeneration();
}

Transform* TransformOf(const TweenRecord& r) { return static_cast<Transform*>(r.target.Get()); }

Quaternion Orientation(const TweenRecord& r, const Vector4& v) {
    if (r.rotateMode == RotateMode::Fast) return glm::normalize(ToQuat(v));
    return FromEuler(Vector3(v));
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world(world) {}

// ---- records ---------------------------------------------------------------------------------

uint32_t TweenSystem::Allocate() {
    uint32_t index = records.Acquire();
    TweenRecord& r = records[index];
    r.alive = true;
    order.push_back(index);
    if (flags.size() <= index) flags.resize(index + 1, 0);
    Mark(index);
    return index;
}

void TweenSystem::Mark(uint32_t index) {
    const TweenRecord& r = records[index];
    uint8_t& f = flags[index];
    const uint8_t was = f;
    f = static_cast<uint8_t>((f & kEnded) | (r.alive && r.playing && !r.complete ? kMoving : 0));
    // A tween that starts moving may sit anywhere in creation order: the list of moving ones
    // is made again from `order` before it is walked.
    if ((f & kMoving) && !(was & kMoving)) movingStale = true;
}

void TweenSystem::Release(uint32_t index) {
    TweenRecord& r = records[index];
    if (!r.alive) return;
    r.alive = false;
    flags[index] = kEnded;
    records.Retire(index);
    // The callbacks stay in place until Recycle: this may run from inside one of them.
    endedSlots.push_back(index);
}

void TweenSystem::Recycle() {
    if (endedSlots.empty()) return;
    std::erase_if(order, [this](uint32_t i) { return (flags[i] & kEnded) != 0; });
    std::erase_if(moving, [this](uint32_t i) { return (flags[i] & kEnded) != 0; });
    for (uint32_t i : endedSlots) {
        flags[i] = 0;
        TweenRecord& r = records[i];
        r.onComplete = nullptr;
        r.get = nullptr;
        r.set = nullptr;
        r.target.Reset();
        r.holder.Reset();
        r.owner.Reset();
        records.Recycle(i);
    }
    endedSlots.clear();
}

TweenRecord* TweenSystem::Resolve(uint32_t index, uint32_t generation) {
    if (index >= records.size()) return nullptr;
    TweenRecord& r = records[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

const TweenRecord* TweenSystem::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= records.size()) return nullptr;
    const TweenRecord& r = records[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

TweenHandle TweenSystem::Create(TweenProperty property, Object* target, const Vector4& to, float seconds,
                                Ease ease) {
    uint32_t index = Allocate();
    TweenRecord& r = records[index];
    r.property = property;
    r.to = to;
    r.duration = seconds > 0.0f ? seconds : 0.0f;  // NaN too
    r.ease = ease;
    if (target) SetTarget(index, *target);
    return TweenHandle(this, index, r.generation);
}

TweenHandle TweenSystem::Create(TweenProperty property, Component& target, const Vector4& to, float seconds,
                                Ease ease) {
    TweenHandle h = Create(property, nullptr, to, seconds, ease);
    SetTarget(h.Index(), target);
    return h;
}

bool TweenSystem::LinksAlive(const TweenRecord& r) {
    return (r.target.IsUnset() || r.target.Get()) && (r.owner.IsUnset() || r.owner.Get());
}

bool TweenSystem::Matches(const TweenRecord& r, const Object& object) {
    return SameObject(r.target, object) || SameObject(r.holder, object) || SameObject(r.owner, object);
}

// ---- values ----------------------------------------------------------------------------------

Vector4 TweenSystem::Read(const TweenRecord& r) {
    if (IsTransformProperty(r.property)) {
        const Transform* t = TransformOf(r);
        if (!t) return Vector4(0);
        switch (r.property) {
            case TweenProperty::LocalPosition: return Vector4(t->localPosition(), 0);
            case TweenProperty::Position: return Vector4(t->position(), 0);
            case TweenProperty::LocalScale: return Vector4(t->localScale(), 0);
            default: {
                Quaternion q = r.property == TweenProperty::LocalRotation ? t->localRotation() : t->rotation();
                return r.rotateMode == RotateMode::Fast ? FromQuat(q) : Vector4(ToEuler(q), 0);
            }
        }
    }
    return r.get ? r.get() : Vector4(0);
}

bool TweenSystem::LinksMayHaveBroken() const { return ObjectTable::Get().Removals() != removalsChecked; }

void TweenSystem::Write(const TweenRecord& r, const Vector4& v) const {
    if (LinksMayHaveBroken() && !LinksAlive(r)) return;
    if (IsTransformProperty(r.property)) {
        Transform* t = TransformOf(r);
        if (!t) return;
        switch (r.property) {
            case TweenProperty::LocalPosition: t->SetLocalPosition(Vector3(v)); break;
            case TweenProperty::Position: t->SetPosition(Vector3(v)); break;
            case TweenProperty::LocalScale: t->SetLocalScale(Vector3(v)); break;
            case TweenProperty::LocalRotation: t->SetLocalRotation(Orientation(r, v)); break;
            case TweenProperty::Rotation: t->SetRotation(Orientation(r, v)); break;
            default: break;
        }
        return;
    }
    if (r.set) r.set(v);
}

Vector4 TweenSystem::ValueAt(const TweenRecord& r, float e) {
    // The two ends are returned as stored, so a tween starts and lands exactly.
    if (e == 0.0f) return r.start;
    if (e == 1.0f) return r.end;
    if (IsRotation(r.property) && r.rotateMode == RotateMode::Fast) {
        // glm's slerp extrapolates for eased fractions outside [0, 1] (the Back and Elastic
        // overshoot); the engine's Slerp clamps, which would flatten it.
        return FromQuat(glm::normalize(glm::slerp(ToQuat(r.start), ToQuat(r.end), e)));
    }
    Vector4 v = r.start + (r.end - r.start) * e;
    if (r.property == TweenProperty::Color) v = glm::clamp(v, Vector4(0), Vector4(1));
    return v;
}

Vector4 TweenSystem::CurrentValue(const TweenRecord& r) {
    float fraction = r.duration > 0.0f ? r.cycleTime / r.duration : 1.0f;
    if (r.loopType == LoopType::Yoyo && (r.cycle & 1)) fraction = 1.0f - fraction;
    return ValueAt(r, EaseValue(r.ease, fraction));
}

void TweenSystem::WriteStart(const TweenRecord& r) const { Write(r, r.start); }

void TweenSystem::CaptureStart(TweenRecord& r) {
    r.start = Read(r);
    r.startKnown = true;
    ResolveEnd(r);
}

void TweenSystem::ResolveEnd(TweenRecord& r) {
    if (!r.relative) {
        r.end = r.to;
    } else if (IsRotation(r.property) && r.rotateMode == RotateMode::Fast) {
        r.end = FromQuat(glm::normalize(ToQuat(r.start) * ToQuat(r.to)));
    } else {
        r.end = r.start + r.to;
    }
}

// ---- playing ---------------------------------------------------------------------------------

void TweenSystem::Advance(uint32_t index, float dt) {
    TweenRecord& r = records[index];
    if (!r.playing || r.complete) return;
    if (r.backwards) {
        StepBackwards(r, dt);
        return;
    }
    if (!r.begun) {
        if (r.delayLeft > 0.0f) {
            r.delayLeft -= dt;
            if (r.delayLeft > kTimeEpsilon) return;
            dt = std::max(0.0f, -r.delayLeft);
            r.delayLeft = 0.0f;
        }
        r.begun = true;
        if (!r.startKnown) CaptureStart(r);
    }
    if (r.duration <= 0.0f) {
        Finish(index);
        return;
    }
    r.cycleTime += dt;
    float reach = r.cycleTime + kTimeEpsilon;
    if (reach >= r.duration) {
        // In double: a tiny duration makes the count of cycles passed in one frame far larger
        // than any integer, so it is compared before it is converted.
        double done = std::floor(static_cast<double>(reach) / r.duration);
        if (r.loops >= 0 && done >= static_cast<double>(r.loops - r.cycle)) {
            Finish(index);
            return;
        }
        constexpr auto kMaxCycle = std::numeric_limits<int64_t>::max();
        double room = static_cast<double>(kMaxCycle - r.cycle);
        r.cycle = done >= room ? kMaxCycle : r.cycle + static_cast<int64_t>(done);
        double left = static_cast<double>(r.cycleTime) - done * static_cast<double>(r.duration);
        r.cycleTime = std::clamp(static_cast<float>(left), 0.0f, r.duration);
    }
    Write(r, CurrentValue(r));
}

void TweenSystem::StepBackwards(TweenRecord& r, float dt) {
    // A tween that has not begun is at its start already.
    if (!r.begun || r.duration <= 0.0f) {
        r.cycle = 0;
        r.cycleTime = 0.0f;
        if (r.startKnown) WriteStart(r);
        r.playing = false;
        return;
    }
    r.cycleTime -= dt;
    if (r.cycleTime < 0.0f) {
        double back = std::ceil(-static_cast<double>(r.cycleTime) / r.duration);
        if (back > static_cast<double>(r.cycle)) {
            r.cycle = 0;
            r.cycleTime = 0.0f;
        } else {
            r.cycle -= static_cast<int64_t>(back);
            double at = static_cast<double>(r.cycleTime) + back * static_cast<double>(r.duration);
            r.cycleTime = std::clamp(static_cast<float>(at), 0.0f, r.duration);
        }
    }
    if (r.cycle == 0 && r.cycleTime <= kTimeEpsilon) {
        r.cycleTime = 0.0f;
        WriteStart(r);
        r.playing = false;
        return;
    }
    Write(r, CurrentValue(r));
}

void TweenSystem::Finish(uint32_t index) {
    TweenRecord& r = records[index];
    uint32_t generation = r.generation;
    r.complete = true;
    r.begun = true;
    r.backwards = false;
    r.delayLeft = 0.0f;
    if (r.loops > 0) r.cycle = r.loops - 1;
    r.cycleTime = r.duration;
    // An even number of yoyo cycles ends where it started.
    bool endsAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
    Write(r, endsAtStart ? r.start : r.end);
    FireComplete(index);
    TweenRecord& after = records[index];
    if (after.alive && after.generation == generation && after.complete && after.autoKill) Release(index);
    Mark(index);
}

void TweenSystem::FireComplete(uint32_t index) {
    TweenRecord& r = records[index];
    if (!r.onComplete) return;
    uint32_t generation = r.generation;
    // Called from a local: the callback may replace its own tween's callback.
    std::function<void()> callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    callback();
    TweenRecord& after = records[index];
    if (after.alive && after.generation == generation && !after.onComplete) after.onComplete = std::move(callback);
}

// ---- one tween -------------------------------------------------------------------------------

void TweenSystem::Restart(uint32_t index, bool includeDelay) {
    TweenRecord& r = records[index];
    r.complete = false;
    r.backwards = false;
    r.playing = true;
    r.begun = false;
    r.cycle = 0;
    r.cycleTime = 0.0f;
    r.delayLeft = includeDelay ? r.delay : 0.0f;
    Mark(index);
    if (r.startKnown) WriteStart(r);
}

void TweenSystem::Rewind(uint32_t index) {
    Restart(index, true);
    records[index].playing = false;
    Mark(index);
}

void TweenSystem::Complete(uint32_t index) {
    TweenRecord& r = records[index];
    if (r.complete) return;
    if (!r.startKnown) CaptureStart(r);
    Finish(index);
}

void TweenSystem::Kill(uint32_t index, bool complete) {
    uint32_t generation = records[index].generation;
    if (complete) Complete(index);
    TweenRecord& r = records[index];
    if (r.alive && r.generation == generation) Release(index);
}

void TweenSystem::PlayForward(uint32_t index) {
    TweenRecord& r = records[index];
    if (r.complete) return;
    r.backwards = false;
    r.playing = true;
    Mark(index);
}

void TweenSystem::PlayBackwards(uint32_t index) {
    TweenRecord& r = records[index];
    r.complete = false;  // Finish left the timeline at its end: run back from there
    r.backwards = true;
    r.playing = true;
    Mark(index);
}

void TweenSystem::SetPlaying(uint32_t index, bool playing) {
    records[index].playing = playing;
    Mark(index);
}

void TweenSystem::SetStart(uint32_t index, const Vector4& start) {
    TweenRecord& r = records[index];
    r.start = start;
    r.startKnown = true;
    ResolveEnd(r);
    // Once playing, the next frame writes the value on the new path.
    if (!r.begun) WriteStart(r);
}

void TweenSystem::ForgetStart(uint32_t index) {
    records[index].startKnown = false;
}

void TweenSystem::SetRelative(uint32_t index, bool relative) {
    TweenRecord& r = records[index];
    r.relative = relative;
    if (r.startKnown) ResolveEnd(r);
}

void TweenSystem::SetTarget(uint32_t index, Object& target) {
    TweenRecord& r = records[index];
    r.target = Ref<Object>(&target);
    r.holder.Reset();
    if (auto* object = dynamic_cast<GameObject*>(&target)) {
        r.holder = Ref<Object>(object);
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        r.holder = Ref<Object>(&component->gameObject());
    }
}

void TweenSystem::SetTarget(uint32_t index, Component& target) {
    TweenRecord& r = records[index];
    r.target = Ref<Object>(&target);
    r.holder = Ref<Object>(&target.gameObject());
}

// ---- groups ----------------------------------------------------------------------------------

int TweenSystem::Kill(const Object& target, bool complete) {
    int count = 0;
    const size_t n = order.size();  // tweens made by completion callbacks are not touched
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = order[k];
        if (!records[i].alive || !Matches(records[i], target)) continue;
        Kill(i, complete);
        ++count;
    }
    return count;
}

int TweenSystem::KillById(std::string_view id, bool complete) {
    int count = 0;
    const size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = order[k];
        if (!records[i].alive || records[i].id != id) continue;
        Kill(i, complete);
        ++count;
    }
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int count = 0;
    const size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = order[k];
        if (!records[i].alive) continue;
        Kill(i, complete);
        ++count;
    }
    return count;
}

int TweenSystem::RestartById(std::string_view id) {
    int count = 0;
    const size_t n = order.size();  // writing the start value may run a setter that makes tweens
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = order[k];
        TweenRecord& r = records[i];
        if (!r.alive || r.id != id || !LinksAlive(r)) continue;
        Restart(i, true);
        ++count;
    }
    return count;
}

int TweenSystem::CompleteById(std::string_view id) {
    int count = 0;
    const size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t i = order[k];
        TweenRecord& r = records[i];
        if (!r.alive || r.id != id || r.complete || !LinksAlive(r)) continue;
        Complete(i);
        ++count;
    }
    return count;
}

int TweenSystem::SetPaused(const Object& target, bool paused) {
    int count = 0;
    for (uint32_t i : order) {
        TweenRecord& r = records[i];
        if (!r.alive || !Matches(r, target)) continue;
        r.playing = !paused;
        Mark(i);
        ++count;
    }
    return count;
}

int TweenSystem::SetPausedById(std::string_view id, bool paused) {
    int count = 0;
    for (uint32_t i : order) {
        TweenRecord& r = records[i];
        if (!r.alive || r.id != id) continue;
        r.playing = !paused;
        Mark(i);
        ++count;
    }
    return count;
}

bool TweenSystem::IsTweening(const Object& target) const {
    for (uint32_t i : order) {
        const TweenRecord& r = records[i];
        if (r.alive && !r.complete && Matches(r, target)) return true;
    }
    return false;
}

size_t TweenSystem::ActiveCount() const {
    size_t count = 0;
    for (uint32_t i : order)
        if (records[i].alive) ++count;
    return count;
}

// ---- the frame -------------------------------------------------------------------------------

void TweenSystem::Visit(uint32_t i, float scaled, float unscaled) {
    const uint8_t f = flags[i];
    if (f & kEnded) return;
    if (!(f & kMoving)) {
        // An idle tween has nothing to advance; it only goes when its target or owner did.
        if (LinksMayHaveBroken() && !LinksAlive(records[i])) Release(i);
        return;
    }
    TweenRecord& r = records[i];
    if (LinksMayHaveBroken() && !LinksAlive(r)) {
        Release(i);  // silently: the target or owner is gone
        return;
    }
    Advance(i, r.ignoreTimeScale ? unscaled : scaled);
    Mark(i);
}

void TweenSystem::ListMoving() {
    moving.clear();
    for (uint32_t i : order)
        if (flags[i] & kMoving) moving.push_back(i);
    movingStale = false;
}

void TweenSystem::AfterUpdate() {
    const float scaled = world.time().deltaTime;
    const float unscaled = world.time().unscaledDeltaTime;
    // Links are looked at only when some object went since they were last seen alive; a
    // removal during the pass (a callback's) leaves the count different for the next look.
    const uint64_t removals = ObjectTable::Get().Removals();
    // Tweens made during the pass (by completion callbacks) start moving next frame.
    const size_t n = order.size();
    if (movingStale || LinksMayHaveBroken()) {
        // Every live tween is looked at: idle ones may have lost their links, or some tween
        // started moving since the list of moving ones was made.
        for (size_t k = 0; k < n; ++k) Visit(order[k], scaled, unscaled);
        ListMoving();
    } else {
        // Only the tweens that were moving, in creation order: a scene keeps many idle ones
        // (finished or paused animations held for a replay) that this pass has nothing to do
        // for. Those that stop on the way leave the list.
        size_t kept = 0;
        for (size_t m = 0; m < moving.size(); ++m) {
            const uint32_t i = moving[m];
            Visit(i, scaled, unscaled);
            if (movingStale) {
                // A callback set a tween moving; the walk in creation order goes on over every
                // tween after this one, as the full pass would have.
                size_t k = static_cast<size_t>(std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), i) -
                                               order.begin());
                for (++k; k < n; ++k) Visit(order[k], scaled, unscaled);
                ListMoving();
                kept = moving.size();
                break;
            }
            if (flags[i] & kMoving) moving[kept++] = i;
        }
        moving.resize(kept);
    }
    removalsChecked = removals;
    Recycle();
}

void TweenSystem::FrameEnd() {
    // Objects destroyed this frame take their tweens with them now, not on the next pass. A
    // frame in which nothing went has nothing to drop.
    if (LinksMayHaveBroken()) {
        const uint64_t removals = ObjectTable::Get().Removals();
        for (uint32_t i : order)
            if (records[i].alive && !LinksAlive(records[i])) Release(i);
        removalsChecked = removals;
    }
    Recycle();
}

void TweenSystem::Audit(std::vector<std::string>& out) const {
    for (uint32_t i : order) {
        const TweenRecord& r = records[i];
        if (!r.alive || LinksAlive(r)) continue;
        std::string line = "a tween";
        if (!r.id.empty()) line += " with id \"" + r.id + "\"";
        line += " is still held for a destroyed object";
        out.push_back(std::move(line));
    }
}

uint64_t TweenSystem::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (uint32_t i : order) {
        const TweenRecord& r = records[i];
        if (!r.alive) continue;
        uint8_t flags = static_cast<uint8_t>(r.playing | r.backwards << 1 | r.complete << 2 | r.begun << 3);
        mix(&flags, sizeof flags);
        mix(&r.cycle, sizeof r.cycle);
        mix(&r.cycleTime, sizeof r.cycleTime);
        mix(&r.delayLeft, sizeof r.delayLeft);
    }
    return h;
}

}  // namespace forge
