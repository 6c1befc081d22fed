#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/World.h"

namespace forge {

namespace {
// Frame times are sums of float steps; a wait of 1.5 s must end on the frame whose clock reads
// 1.5 even when the sum came out a hair short.
constexpr double kTimeEpsilon = 1e-6;

struct InvokeLater {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.wakeAt != b.wakeAt ? a.wakeAt > b.wakeAt : a.sequence > b.sequence;
    }
};
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint32_t RoutineScheduler::Allocate(Routine::Handle h, Component& owner, uint32_t parent) {
    uint32_t id = slots.Acquire();
    Slot& s = slots[id];
    s.handle = h;
    s.owner = &owner;
    s.parent = parent;
    s.alive = true;
    if (h) h.promise().id = id;
    s.nextSibling = owner.firstRoutine;
    if (owner.firstRoutine) slots[owner.firstRoutine].prevSibling = id;
    owner.firstRoutine = id;
    ++liveCount;
    return id;
}

bool RoutineScheduler::Startable(Component& owner) const {
    if (!owner.destroyed && owner.gameObject().ActiveInHierarchy()) return true;
    LogWarning("StartRoutine: '" + owner.gameObject().name + "' is inactive, the routine does not start");
    return false;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!Startable(owner)) return {};
    uint32_t id = Allocate(routine.Release(), owner, 0);
    RoutineHandle handle{id, slots[id].generation};
    Resume(id);
    return handle;
}

RoutineHandle RoutineScheduler::StartAfter(Component& owner, double seconds, DelayedCall call, Ref<Object> arg) {
    if (!call || !Startable(owner)) return {};
    uint32_t id = Allocate({}, owner, 0);
    Slot& s = slots[id];
    s.call = call;
    s.arg = arg;
    // The wait a routine's first `co_await Wait(seconds)` would begin, from the same clock.
    const TimeState& t = world.time();
    const double now = t.inFixedStep ? t.fixedTime : t.time;
    s.waitToken = nextToken++;
    timed.push(TimedEntry{now + seconds, nextSequence++, t.frameCount, id, s.waitToken});
    return {id, s.generation};
}

void RoutineScheduler::Resume(uint32_t id) {
    Routine::Handle h;
    {
        Slot& s = slots[id];
        if (!s.alive || s.running) return;
        s.running = true;
        s.waitToken = 0;
        h = s.handle;
    }
    runningStack.push_back(id);
    if (h) {
        h.resume();
    } else {
        // A plain call: it is done once called. What it needs is taken out of the slot first,
        // as the call may start routines and so move the slots.
        Slot& s = slots[id];
        s.finished = true;
        const DelayedCall call = s.call;
        Component& owner = *s.owner;
        Object* arg = s.arg.Get();
        call(owner, arg);
    }
    runningStack.pop_back();

    Slot& s = slots[id];
    s.running = false;
    if (s.finished || s.stopRequested) {
        uint32_t parent = s.parent;
        bool resumeParent = s.finished && !s.stopRequested;
        Release(id);
        if (parent && slots[parent].alive) {
            Slot& p = slots[parent];
            p.child = 0;
            // A child that ends inside its parent's co_await lets the parent go on by itself.
            if (resumeParent && !p.running && !p.stopRequested) Resume(parent);
        }
    }
}

void RoutineScheduler::Release(uint32_t id) {
    Slot& s = slots[id];
    if (!s.alive) return;
    uint32_t child = s.child;
    Routine::Handle h = s.handle;
    Component* owner = s.owner;
    s.alive = false;
    s.handle = {};
    s.child = 0;
    s.call = nullptr;
    s.arg.Reset();
    slots.Release(id);
    --liveCount;
    if (owner) {
        if (s.prevSibling) slots[s.prevSibling].nextSibling = s.nextSibling;
        else owner->firstRoutine = s.nextSibling;
        if (s.nextSibling) slots[s.nextSibling].prevSibling = s.prevSibling;
    }
    s.prevSibling = s.nextSibling = 0;
    if (child) StopById(child);
    if (h) h.destroy();
}

void RoutineScheduler::StopById(uint32_t id) {
    if (id == 0 || id >= slots.size() || !slots[id].alive) return;
    Slot& s = slots[id];
    if (s.running) {
        // It is on the call stack: it ends when it next suspends.
        s.stopRequested = true;
        return;
    }
    Release(id);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.id == 0 || handle.id >= slots.size()) return;
    if (slots[handle.id].generation != handle.generation) return;
    StopById(handle.id);
}

void RoutineScheduler::StopAllOf(Component& owner) {
    std::vector<uint32_t> ids;
    for (uint32_t id = owner.firstRoutine; id; id = slots[id].nextSibling) ids.push_back(id);
    for (uint32_t id : ids) StopById(id);
}

size_t RoutineScheduler::CountOf(const Component& owner) const {
    size_t n = 0;
    for (uint32_t id = owner.firstRoutine; id; id = slots[id].nextSibling) ++n;
    return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.id == 0 || handle.id >= slots.size()) return false;
    const Slot& s = slots[handle.id];
    return s.alive && s.generation == handle.generation && !s.stopRequested;
}

uint32_t RoutineScheduler::Current() const { return runningStack.empty() ? 0 : runningStack.back(); }

RoutineScheduler::TimedEntry RoutineScheduler::MakeTimed(double wakeAt) {
    uint32_t id = Current();
    uint64_t token = nextToken++;
    slots[id].waitToken = token;
    return TimedEntry{wakeAt, nextSequence++, world.time().frameCount, id, token};
}

void RoutineScheduler::SuspendSeconds(double seconds, bool realtime) {
    if (!Current()) {
        LogError("a routine waited outside of StartRoutine");
        return;
    }
    const TimeState& t = world.time();
    if (realtime) {
        timedRealtime.push(MakeTimed(t.unscaledTime + seconds));
    } else {
        double now = t.inFixedStep ? t.fixedTime : t.time;
        timed.push(MakeTimed(now + seconds));
    }
}

void RoutineScheduler::SuspendNextFrame() { SuspendSeconds(0.0, true); }

void RoutineScheduler::SuspendEndOfFrame() {
    uint32_t id = Current();
    if (!id) return;
    uint64_t token = nextToken++;
    slots[id].waitToken = token;
    endOfFrame.push_back({id, token, world.time().frameCount});
}

void RoutineScheduler::SuspendFixedStep() {
    uint32_t id = Current();
    if (!id) return;
    uint64_t token = nextToken++;
    slots[id].waitToken = token;
    fixedStep.push_back({id, token, world.time().frameCount});
}

void RoutineScheduler::SuspendUntil(std::function<bool()> predicate) {
    uint32_t id = Current();
    if (!id) return;
    uint64_t token = nextToken++;
    slots[id].waitToken = token;
    until.push_back({id, token, world.time().frameCount, std::move(predicate)});
}

bool RoutineScheduler::StartChild(Routine::Handle child) {
    uint32_t parent = Current();
    if (!parent || !child) {
        if (child) child.destroy();
        return false;
    }
    Component* owner = slots[parent].owner;
    uint32_t id = Allocate(child, *owner, parent);
    uint32_t generation = slots[id].generation;
    slots[parent].child = id;
    Resume(id);
    bool stillRunning = slots[id].alive && slots[id].generation == generation;
    return stillRunning;
}

void RoutineScheduler::OnFinished(uint32_t id) {
    if (id && id < slots.size()) slots[id].finished = true;
}

void RoutineScheduler::OnException(uint32_t id, const std::string& what) {
    std::string owner = (id && id < slots.size() && slots[id].owner) ? slots[id].owner->gameObject().name : "?";
    LogError("a routine of '" + owner + "' stopped on an exception: " + what);
}

void RoutineScheduler::ResumeBatch(std::vector<QueuedEntry>& queue) {
    // Waits registered while these resume go to the queue afresh, for the next step or frame.
    std::vector<QueuedEntry> batch;
    batch.swap(queue);
    for (const QueuedEntry& e : batch) {
        if (e.id < slots.size() && slots[e.id].alive && slots[e.id].waitToken == e.token) Resume(e.id);
    }
}

void RoutineScheduler::ResumeAfterFixedStep() { ResumeBatch(fixedStep); }

void RoutineScheduler::ResumeEndOfFrame() { ResumeBatch(endOfFrame); }

void RoutineScheduler::ResumeAfterUpdate() {
    const TimeState& t = world.time();
    uint64_t frame = t.frameCount;
    // Taken out of the members for the pass, so that a resumed routine that somehow steps the
    // World again works on lists of its own.
    std::vector<TimedEntry> due, notYet;
    due.swap(dueTimed);
    notYet.swap(laterTimed);
    auto collect = [&](auto& heap, double now) {
        while (!heap.empty() && heap.top().wakeAt <= now + kTimeEpsilon) {
            TimedEntry e = heap.top();
            heap.pop();
            (e.frame < frame ? due : notYet).push_back(e);
        }
        for (const TimedEntry& e : notYet) heap.push(e);
        notYet.clear();
    };
    collect(timed, t.time);
    collect(timedRealtime, t.unscaledTime);
    std::sort(due.begin(), due.end(), [](const TimedEntry& a, const TimedEntry& b) { return a.sequence < b.sequence; });
    for (const TimedEntry& e : due) {
        if (e.id < slots.size() && slots[e.id].alive && slots[e.id].waitToken == e.token) Resume(e.id);
    }
    due.clear();
    due.swap(dueTimed);
    notYet.swap(laterTimed);

    if (!until.empty()) {
        std::vector<UntilEntry> batch;
        batch.swap(until);
        for (UntilEntry& e : batch) {
            bool valid = e.id < slots.size() && slots[e.id].alive && slots[e.id].waitToken == e.token;
            if (!valid) continue;
            if (e.frame < frame && e.predicate()) {
                if (slots[e.id].alive && slots[e.id].waitToken == e.token) Resume(e.id);
            } else {
                until.push_back(std::move(e));
            }
        }
    }
    RunInvokes();
}

// ---- delayed calls ---------------------------------------------------------------------------

void RoutineScheduler::AddInvoke(Component& owner, std::function<void()> callback, float delay, float interval) {
    const TimeState& t = world.time();
    double now = t.inFixedStep ? t.fixedTime : t.time;
    const uint32_t slot = invokeSlots.Acquire();
    InvokeSlot& e = invokeSlots[slot];
    e.owner = Ref<Component>(&owner);
    e.callback = std::move(callback);
    e.interval = interval;
    e.epoch = owner.invokeEpoch;
    invokes.push_back(InvokeKey{now + std::max(0.0f, delay), nextSequence++, t.frameCount, slot});
    std::push_heap(invokes.begin(), invokes.end(), InvokeLater{});
    ++owner.invokeCount;
}

void RoutineScheduler::ReleaseInvoke(uint32_t slot) {
    InvokeSlot& e = invokeSlots[slot];
    e.owner.Reset();
    e.callback = nullptr;
    invokeSlots.Release(slot);
}

void RoutineScheduler::CancelInvokesOf(Component& owner) {
    ++owner.invokeEpoch;
    owner.invokeCount = 0;
    Ref<Component> ref(&owner);
    std::erase_if(invokes, [&](const InvokeKey& k) {
        if (invokeSlots[k.slot].owner != ref) return false;
        ReleaseInvoke(k.slot);
        return true;
    });
    std::make_heap(invokes.begin(), invokes.end(), InvokeLater{});
}

bool RoutineScheduler::HasInvokes(const Component& owner) const { return owner.invokeCount > 0; }

void RoutineScheduler::RunInvokes() {
    const TimeState& t = world.time();
    std::vector<InvokeKey> due, notYet;
    due.swap(dueInvokes);
    notYet.swap(laterInvokes);
    while (!invokes.empty() && invokes.front().wakeAt <= t.time + kTimeEpsilon) {
        std::pop_heap(invokes.begin(), invokes.end(), InvokeLater{});
        const InvokeKey k = invokes.back();
        invokes.pop_back();
        (k.frame < t.frameCount ? due : notYet).push_back(k);
    }
    for (const InvokeKey& k : notYet) {
        invokes.push_back(k);
        std::push_heap(invokes.begin(), invokes.end(), InvokeLater{});
    }
    notYet.clear();
    std::sort(due.begin(), due.end(), [](const InvokeKey& a, const InvokeKey& b) { return a.sequence < b.sequence; });
    for (const InvokeKey& k : due) {
        // The call may add or cancel delayed calls, which moves or clears entries of the table:
        // what it runs is taken out first.
        InvokeSlot& e = invokeSlots[k.slot];
        Component* owner = e.owner.Get();
        if (!owner || owner->destroyed || e.epoch != owner->invokeEpoch) {
            ReleaseInvoke(k.slot);
            continue;
        }
        std::function<void()> callback;
        if (e.interval >= 0.0f) {
            callback = e.callback;
            invokes.push_back(InvokeKey{k.wakeAt + std::max(e.interval, 1e-4f), nextSequence++, t.frameCount, k.slot});
            std::push_heap(invokes.begin(), invokes.end(), InvokeLater{});
        } else {
            callback = std::move(e.callback);
            if (owner->invokeCount > 0) --owner->invokeCount;
            ReleaseInvoke(k.slot);
        }
        callback();
    }
    due.clear();
    due.swap(dueInvokes);
    notYet.swap(laterInvokes);
}

// ---- audit and teardown ----------------------------------------------------------------------

std::vector<std::string> RoutineScheduler::Leftovers() const {
    std::vector<std::string> out;
    for (size_t i = 1; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        if (s.alive && (!s.owner || s.owner->destroyed))
            out.push_back("a routine is still held for a destroyed component");
    }
    for (const InvokeKey& k : invokes)
        if (!invokeSlots[k.slot].owner.Get()) out.push_back("a delayed call is still held for a destroyed component");
    return out;
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 1; i < slots.size(); ++i) {
        if (slots[i].alive && !slots[i].running) Release(static_cast<uint32_t>(i));
    }
    timed = {};
    timedRealtime = {};
    endOfFrame.clear();
    fixedStep.clear();
    until.clear();
    for (const InvokeKey& k : invokes) ReleaseInvoke(k.slot);
    invokes.clear();
}

}  // namespace forge
