#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/FreeList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace forge {

class Component;
class Object;
class World;

// Runs the World's timed routines and delayed calls. Waits are kept in a time-ordered heap, so
// ten thousand suspended routines cost nothing until they are due.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world(world) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    // A wait of `seconds` game time followed by one plain call, `call(owner, arg)` with `arg`
    // read as it is then (null once it is gone): what a routine that waits once and then makes
    // a call does, without a coroutine frame to make, resume and free. A volley asks for one
    // per soldier. While it waits it is one of `owner`'s routines, stopped, counted and held
    // like them, and its wait ends in the same order among the routines' waits as the wait of
    // a routine started at the same moment.
    using DelayedCall = void (*)(Component& owner, Object* arg);
    RoutineHandle StartAfter(Component& owner, double seconds, DelayedCall call, Ref<Object> arg);
    void Stop(RoutineHandle handle);
    void StopAllOf(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return liveCount; }
    size_t CountOf(const Component& owner) const;

    void AddInvoke(Component& owner, std::function<void()> callback, float delay, float interval);
    void CancelInvokesOf(Component& owner);
    bool HasInvokes(const Component& owner) const;

    // Frame phases.
    void ResumeAfterUpdate();      // due waits, next-frame waits, WaitUntil, then delayed calls
    void ResumeAfterFixedStep();
    void ResumeEndOfFrame();

    // Registration from the awaitables (the running routine is the one suspending).
    void SuspendSeconds(double seconds, bool realtime);
    void SuspendNextFrame();
    void SuspendEndOfFrame();
    void SuspendFixedStep();
    void SuspendUntil(std::function<bool()> predicate);
    bool StartChild(Routine::Handle child);  // false when the child already finished
    void OnFinished(uint32_t id);
    void OnException(uint32_t id, const std::string& what);

    // Owners of routines and delayed calls that are gone: should always be empty.
    std::vector<std::string> Leftovers() const;
    void StopEverything();

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 1;
        uint32_t parent = 0;
        uint32_t child = 0;
        uint32_t prevSibling = 0, nextSibling = 0;  // the owner's list of routines
        bool alive = false;
        bool running = false;
        bool finished = false;
        bool stopRequested = false;
        uint64_t waitToken = 0;  // which queue entry may resume it
        // Set for a call started by StartAfter, which has no coroutine (`handle` is null).
        DelayedCall call = nullptr;
        Ref<Object> arg;
    };
    struct TimedEntry {
        double wakeAt;
        uint64_t sequence;
        uint64_t frame;
        uint32_t id;
        uint64_t token;
        bool operator>(const TimedEntry& o) const {
            return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : sequence > o.sequence;
        }
    };
    struct QueuedEntry {
        uint32_t id;
        uint64_t token;
        uint64_t frame;
    };
    struct UntilEntry {
        uint32_t id;
        uint64_t token;
        uint64_t frame;
        std::function<bool()> predicate;
    };
    // A delayed call is a small key in the time-ordered heap and the rest in a table beside
    // it: a bullet starts one each time it is fired, and the heap moves keys only.
    struct InvokeKey {
        double wakeAt;
        uint64_t sequence;
        uint64_t frame;
        uint32_t slot;
    };
    struct InvokeSlot {
        uint32_t generation = 1;  // the table's own count
        Ref<Component> owner;
        std::function<void()> callback;
        float interval = -1;  // < 0: once
        uint32_t epoch = 0;
    };

    uint32_t Allocate(Routine::Handle h, Component& owner, uint32_t parent);
    void Resume(uint32_t id);
    bool Startable(Component& owner) const;
    void Release(uint32_t id);
    void StopById(uint32_t id);
    uint32_t Current() const;
    TimedEntry MakeTimed(double wakeAt);
    void RunInvokes();
    void ReleaseInvoke(uint32_t slot);
    void ResumeBatch(std::vector<QueuedEntry>& queue);

    World& world;
    FreeList<Slot> slots{1};  // id 0 means none
    std::vector<uint32_t> runningStack;
    size_t liveCount = 0;
    uint64_t nextSequence = 1;
    uint64_t nextToken = 1;

    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<>> timed;
    std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<>> timedRealtime;
    std::vector<QueuedEntry> endOfFrame, fixedStep;
    std::vector<UntilEntry> until;
    std::vector<InvokeKey> invokes;  // heap ordered by (wakeAt, sequence)
    FreeList<InvokeSlot> invokeSlots;
    // Per-frame working lists, kept so that a frame with waits ending allocates nothing.
    std::vector<TimedEntry> dueTimed, laterTimed;
    std::vector<InvokeKey> dueInvokes, laterInvokes;
};

}  // namespace forge
