/*
 * Shared helpers reached through one static slot that Awake fills: delayed switches and calls,
 * moves and turns spread over time, random picks and curve points. Timed work runs as routines
 * started on this component; each waits out its delay first, and moves and turns then advance one
 * fixed step at a time. A routine outlives the call that began it, so targets are held by Ref and
 * looked up again after a wait, and callbacks are asked whether they are still live just before
 * they run.
 */
#include "game/services/HCG.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentType.h"
#include "engine/data/Service.h"
#include "engine/render/MeshRenderer.h"

namespace game {

forge::Slot<HCG> HCG::hCG;

namespace {
constexpr float kRadToDeg = 57.29578f;
// Compared with the absolute dot product, which is the cosine of half the angle between two unit
// rotations: 0.999999 stands for about 0.16 degrees, and anything nearer counts as the same.
constexpr float kSameRotation = 0.999999f;
// A squared length, so no root is needed: 1e-10 is a gap of 0.00001 units. SmoothLookAt also uses
// it, for a direction too short to look along.
constexpr float kSamePlace = 1e-10f;

float Dot(const forge::Quaternion& a, const forge::Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
}  // namespace

void HCG::Awake() { hCG = this; }

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped
// and the result stays within 0 to 180 degrees.
float HCG::AngleBetween(const forge::Quaternion& a, const forge::Quaternion& b) {
    const float d = std::abs(Dot(a, b));
    if (d > kSameRotation) return 0;
    return 2 * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

// ---- delayed switches -------------------------------------------------------------------------

void HCG::ActiveAfterTime(forge::GameObject& object, float Delay) {
    StartRoutine(SetActiveAfter(forge::Ref<forge::GameObject>(&object), Delay, true));
}

void HCG::UnctiveAfterTime(forge::GameObject& object, float Delay) {
    StartRoutine(SetActiveAfter(forge::Ref<forge::GameObject>(&object), Delay, false));
}

forge::Routine HCG::SetActiveAfter(forge::Ref<forge::GameObject> object, float delay, bool active) {
    co_await forge::Wait(delay);
    // An object destroyed during the wait is simply left alone.
    if (forge::GameObject* g = object.Get()) g->SetActive(active);
}

// ---- smooth move and turn ---------------------------------------------------------------------

void HCG::SmoothMoveTo(forge::GameObject& Trans, forge::Vector3 ToPos, float time, float Delay, bool Local) {
    StartRoutine(MoveJob(forge::Ref<forge::GameObject>(&Trans), ToPos, time, Delay, Local));
}

forge::Routine HCG::MoveJob(forge::Ref<forge::GameObject> target, forge::Vector3 goal, float time, float delay,
                            bool local) {
    co_await forge::Wait(delay);
    // Measured in the space the move steps in, so a local move ends where it is headed even
    // under a parent that is moved or turned.
    auto where = [local](forge::Transform& t) { return local ? t.localPosition() : t.position(); };
    forge::GameObject* g = target.Get();
    if (!g) co_return;
    // Measured once, after the delay, so the pace stays even: 10 units in 2 seconds at a fixed
    // step of 0.02 gives a reach of 0.1 per step, about 100 steps.
    const float distance = forge::Distance(where(g->transform()), goal);
    while (true) {
        g = target.Get();
        if (!g) co_return;
        forge::Transform& t = g->transform();
        const forge::Vector3 d = where(t) - goal;
        // Tested before the wait, so a target already at the goal ends here without being written
        // to.
        if (glm::dot(d, d) < kSamePlace) co_return;
        co_await forge::NextFixedStep();
        g = target.Get();
        if (!g) co_return;
        forge::Transform& now = g->transform();
        // No time at all means arriving at once.
        const float reach = time > 0 ? forge::Time::FixedDeltaTime() * distance / time : std::numeric_limits<float>::infinity();
        // Steps from where the target is now, so a shift made by other code is kept; MoveTowards
        // stops at the goal instead of passing it.
        const forge::Vector3 next = forge::MoveTowards(where(now), goal, reach);
        if (local) {
            now.SetLocalPosition(next);
        } else {
            now.SetPosition(next);
        }
    }
}

void HCG::SmoothRotTo(forge::GameObject& Trans, forge::Quaternion ToRotation, float time, float Delay, bool Local) {
    StartRoutine(TurnJob(forge::Ref<forge::GameObject>(&Trans), ToRotation, time, Delay, Local));
}

forge::Routine HCG::TurnJob(forge::Ref<forge::GameObject> target, forge::Quaternion goal, float time, float delay,
                            bool local) {
    co_await forge::Wait(delay);
    auto rotation = [local](forge::Transform& t) { return local ? t.localRotation() : t.rotation(); };
    forge::GameObject* g = target.Get();
    if (!g) co_return;
    // Taken once, so the factor below is the same in each step while the angle left shrinks: 30
    // degrees with time 1 and a step of 0.02 gives 0.6, leaving roughly 12 degrees, then 5. From
    // 50 degrees up, the same time and step clamp to 1 and the turn takes a single step.
    const float angle = AngleBetween(rotation(g->transform()), goal);
    while (true) {
        g = target.Get();
        if (!g) co_return;
        // Either sign of the goal is the same rotation; the nlerp below heads for the nearer one.
        if (std::abs(Dot(rotation(g->transform()), goal)) > kSameRotation) co_return;
        co_await forge::NextFixedStep();
        g = target.Get();
        if (!g) co_return;
        forge::Transform& t = g->transform();
        // The factor mixes degrees with a fraction of the turn, so turns end sooner than `time`
        // says; callers count on that pace. Without time the turn is done at once.
        const float factor = time > 0 ? forge::Clamp01(forge::Time::FixedDeltaTime() * angle / time) : 1.0f;
        forge::Quaternion from = rotation(t);
        // The shorter way round: nlerp between opposite signs would swing the long way.
        const forge::Quaternion to = Dot(from, goal) < 0 ? -goal : goal;
        forge::Quaternion next = glm::normalize(from * (1 - factor) + to * factor);
        if (local) {
            t.SetLocalRotation(next);
        } else {
            t.SetRotation(next);
        }
    }
}

forge::Quaternion HCG::SmoothLookAt(forge::GameObject& Trans, forge::Vector3 Target, float SmoothSpeed, bool LockY) {
    forge::Vector3 direction = Target - Trans.transform().position();
    // Dropping the height difference keeps the look direction level; a target straight above or
    // below then leaves no direction, and the current rotation is returned.
    if (LockY) direction.y = 0;
    const forge::Quaternion from = transform().rotation();
    // Nothing to look along: stay as we are.
    if (glm::dot(direction, direction) < kSamePlace) return from;
    const forge::Quaternion goal = forge::LookRotation(direction, forge::Vec3::up);
    const float angle = AngleBetween(from, goal);
    // Must come before the division below; AngleBetween gives exactly 0 for rotations that are
    // nearly equal.
    if (angle == 0) return goal;
    const float factor = std::min(1.0f, SmoothSpeed * forge::Time::time() / angle);
    return forge::Slerp(from, goal, factor);
}

// ---- delayed calls ----------------------------------------------------------------------------

forge::Routine HCG::CallJob(std::function<void()> call, float delay) {
    co_await forge::Wait(delay);
    call();
}

void HCG::CallFunctionAfterTime(Callback<> callback, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback)] {
            if (callback.Live()) callback.call();
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<int> callback, int Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Value] {
            if (callback.Live()) callback.call(Value);
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<bool> callback, bool Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Value] {
            if (callback.Live()) callback.call(Value);
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<std::string> callback, std::string Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Value = std::move(Value)] {
            if (callback.Live()) callback.call(Value);
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<forge::Vector3> callback, forge::Vector3 Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Value] {
            if (callback.Live()) callback.call(Value);
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<forge::GameObject*> callback, forge::GameObject* Value, float Delay) {
    // Kept as a Ref because a raw pointer could dangle after the delay. If the object is gone by
    // then the callback still runs and is handed null, so it must cope with that. The Transform
    // version works the same way.
    StartRoutine(CallJob(
        [callback = std::move(callback), value = forge::Ref<forge::GameObject>(Value)] {
            if (callback.Live()) callback.call(value.Get());
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<forge::Transform*> callback, forge::Transform* Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), value = forge::Ref<forge::Transform>(Value)] {
            if (callback.Live()) callback.call(value.Get());
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<std::string, int> callback, std::string Val0, int Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Val0 = std::move(Val0), Value] {
            if (callback.Live()) callback.call(Val0, Value);
        },
        Delay));
}

void HCG::CallFunctionAfterTime(Callback<int, std::string> callback, int Val0, std::string Value, float Delay) {
    StartRoutine(CallJob(
        [callback = std::move(callback), Val0, Value = std::move(Value)] {
            if (callback.Live()) callback.call(Val0, Value);
        },
        Delay));
}

// ---- numbers, materials, helpers ---------------------------------------------------------------

std::vector<int> HCG::GetRandomNumber(int Count, int From, int To) {
    // To itself is left out: Count 2, From 0 and To 5 give three different numbers out of 0 to 4.
    // An empty range, or a Count below 0, gives an empty list.
    std::vector<int> candidates;
    for (int n = From; n < To; ++n) candidates.push_back(n);
    std::vector<int> result;
    // Count + 1 draws (callers ask for one fewer than they get); never more than the range holds.
    const long long draws = std::min<long long>(static_cast<long long>(Count) + 1, candidates.size());
    for (long long i = 0; i < draws; ++i) {
        const int index = forge::Random::Range(0, static_cast<int>(candidates.size()));
        result.push_back(candidates[index]);
        // Removing the drawn number keeps the result free of repeats; the next draw then uses the
        // shrunken size.
        candidates.erase(candidates.begin() + index);
    }
    return result;
}

void HCG::MaterialToTransparent(forge::MeshRenderer& rend, bool transparent) {
    rend.material().SetOverrideTag("RenderType", transparent ? "Transparent" : "Opaque");
}

// Both values are relative to the parent, so the object lands on its parent's origin, turned as
// the parent is; scale is left as it was.
void HCG::ResetLocalPos_Rot(forge::GameObject& Trens) {
    Trens.transform().SetLocalPosition(forge::Vec3::zero);
    Trens.transform().SetLocalRotation(forge::IdentityRotation());
}

forge::Vector3 HCG::CalculateCurve_2Points(float t, forge::Vector3 p0, forge::Vector3 p1) { return p0 + (p1 - p0) * t; }

// A quadratic Bezier curve from p0 to p2, with p1 only pulling on it. At t 0.5 the weights are
// 0.25, 0.5 and 0.25. t is not clamped, here or in the two-point version, so values outside 0 to 1
// run past the ends.
forge::Vector3 HCG::CalculateCurve_3Points(float t, forge::Vector3 p0, forge::Vector3 p1, forge::Vector3 p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

FORGE_COMPONENT(HCG);
FORGE_SERVICE(HCG, hCG);

}  // namespace game
