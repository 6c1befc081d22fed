#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FreeList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenKinds.h"

namespace forge {

// One tween's settings and progress. Values of every kind are kept in a Vector4: positions,
// scales and Euler angles in xyz, a float in x, a colour as rgba, an orientation as a
// quaternion's xyzw.
struct TweenRecord {
    uint32_t generation = 1;  // bumped when the tween ends, so old handles read it as gone
    bool alive = false;

    TweenProperty property = TweenProperty::LocalPosition;
    RotateMode rotateMode = RotateMode::Fast;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool ignoreTimeScale = false;
    bool autoKill = true;     // leave the system on completion; TweenAnimation keeps its tween
    bool playing = true;      // false when paused, rewound, or back at the start after PlayBackwards
    bool backwards = false;
    bool complete = false;
    bool begun = false;       // the delay has run out since the last (re)start
    bool startKnown = false;  // `start` holds the start value (captured, or given with From)

    int loops = 1;            // cycles to play; -1 forever
    int64_t cycle = 0;        // cycles finished since the start
    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    float cycleTime = 0;      // seconds into the current cycle

    Vector4 to{0};            // the target as given (the change, when relative)
    Vector4 start{0};
    Vector4 end{0};

    Ref<Object> target;       // what is animated; unset for a bare getter/setter tween
    Ref<Object> holder;       // the GameObject the target sits on, so Kill(gameObject) finds it
    Ref<Object> owner;        // an extra object the tween dies with
    std::string id;
    std::function<void()> onComplete;
    std::function<Vector4()> get;
    std::function<void(const Vector4&)> set;
};

// Advances every tween of one World after the Updates (frame phase 5), on game time unless a
// tween ignores the time scale. A tween ends silently, without its completion callback, as soon
// as its target or owner is destroyed.
//
// Records live in a deque, so a reference to one stays valid while callbacks create tweens; an
// ended record is recycled only after the frame's pass, so a callback that kills its own tween
// never has its storage reused under it. The per-frame pass walks the live tweens in creation
// order and allocates nothing.
class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world);

    // A new playing tween of `property` on `target` (null for getter/setter tweens). The caller
    // fills the value fields; the start value is read from the target when the delay runs out.
    TweenHandle Create(TweenProperty property, Object* target, const Vector4& to, float seconds, Ease ease);
    // The same for a target known to be a component (a Transform, a widget): no cast to find
    // the object it sits on.
    TweenHandle Create(TweenProperty property, Component& target, const Vector4& to, float seconds, Ease ease);
    TweenRecord* Resolve(uint32_t index, uint32_t generation);
    const TweenRecord* Resolve(uint32_t index, uint32_t generation) const;

    // ---- one tween ----------------------------------------------------------------------
    void Restart(uint32_t index, bool includeDelay);
    void Rewind(uint32_t index);
    void Complete(uint32_t index);
    void Kill(uint32_t index, bool complete);
    void PlayForward(uint32_t index);
    void PlayBackwards(uint32_t index);
    void SetPlaying(uint32_t index, bool playing);
    // A new start value (From): the end is worked out again when relative, and the target is
    // put there at once.
    void SetStart(uint32_t index, const Vector4& start);
    // The start is read from the target again when the tween next begins; meant to be followed
    // by a restart, which then leaves the target where it is.
    void ForgetStart(uint32_t index);
    void SetRelative(uint32_t index, bool relative);
    void SetTarget(uint32_t index, Object& target);
    void SetTarget(uint32_t index, Component& target);

    // ---- groups -------------------------------------------------------------------------
    // `target` matches tweens animating it, tweens it owns and, for a GameObject, tweens of
    // its components.
    int Kill(const Object& target, bool complete);
    int KillById(std::string_view id, bool complete);
    int KillAll(bool complete);
    int RestartById(std::string_view id);
    int CompleteById(std::string_view id);
    int SetPaused(const Object& target, bool paused);
    int SetPausedById(std::string_view id, bool paused);
    bool IsTweening(const Object& target) const;
    size_t ActiveCount() const;

    // ---- WorldSystem --------------------------------------------------------------------
    void AfterUpdate() override;
    void FrameEnd() override;
    void Audit(std::vector<std::string>& out) const override;
    uint64_t StateHash() const override;

private:
    uint32_t Allocate();
    void Release(uint32_t index);
    // Brings the tween's entry in `flags` up to date after its state changed.
    void Mark(uint32_t index);
    void Recycle();
    static bool LinksAlive(const TweenRecord& r);
    static bool Matches(const TweenRecord& r, const Object& object);
    void Advance(uint32_t index, float dt);
    // One tween's turn in the per-frame pass.
    void Visit(uint32_t index, float scaled, float unscaled);
    // Makes `moving` again from `order` and the flags.
    void ListMoving();
    void StepBackwards(TweenRecord& r, float dt);
    void Finish(uint32_t index);
    void FireComplete(uint32_t index);
    void CaptureStart(TweenRecord& r);
    void ResolveEnd(TweenRecord& r);

    // Reading and writing the animated value.
    static Vector4 Read(const TweenRecord& r);
    void Write(const TweenRecord& r, const Vector4& value) const;
    static Vector4 ValueAt(const TweenRecord& r, float easedFraction);
    static Vector4 CurrentValue(const TweenRecord& r);
    void WriteStart(const TweenRecord& r) const;
    void WriteEnd(const TweenRecord& r) const { Write(r, r.end); }
    // Whether an object has gone since every live tween's target and owner were last seen
    // alive. Links only break when objects go, so while this is false no tween needs a look.
    bool LinksMayHaveBroken() const;

    World& world;
    // A deque: a tween's callbacks may start tweens while its own record is in use.
    FreeList<TweenRecord, std::deque<TweenRecord>> records;
    std::vector<uint32_t> order;        // live tweens in creation order
    std::vector<uint32_t> endedSlots;   // ended since the last pass; recycled after it
    // Per record, beside the records: whether the tween moves (live, playing, not complete) and
    // whether it ended and waits to be recycled. The per-frame pass reads these instead of the
    // records, so a scene's many idle tweens (finished or paused animations kept for a replay)
    // cost it a byte each.
    static constexpr uint8_t kMoving = 1, kEnded = 2;
    std::vector<uint8_t> flags;
    // The moving tweens in creation order, which is all the per-frame pass walks while no tween
    // has started moving since the list was made (`movingStale` false) and no object went. It
    // may still hold tweens that stopped since; the pass drops them as it meets them.
    std::vector<uint32_t> moving;
    bool movingStale = true;
    // The object table's removal count when every live tween's links were last checked.
    uint64_t removalsChecked = 0;
};

}  // namespace forge
