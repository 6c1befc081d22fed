#include "engine/core/Routine.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SlabAllocator.h"
#include "engine/core/World.h"

namespace forge {

namespace {
RoutineScheduler* CurrentScheduler() {
    World* w = World::Current();
    return w ? &w->Routines() : nullptr;
}
}  // namespace

void* Routine::promise_type::operator new(size_t size) { return SlabAllocator::Get().Allocate(size); }

void Routine::promise_type::operator delete(void* p, size_t size) { SlabAllocator::Get().Free(p, size); }

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (auto* s = CurrentScheduler()) s->OnFinished(h.promise().id);
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the frame goes on.
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (auto* s = CurrentScheduler()) s->OnException(id, what);
}

bool Routine::await_suspend(std::coroutine_handle<>) {
    RoutineScheduler* s = CurrentScheduler();
    if (!s) return false;
    return s->StartChild(Release());
}

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* s = CurrentScheduler();
    return s && s->IsRunning(*this);
}

void Wait::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendSeconds(seconds, false);
}
void WaitRealtime::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendSeconds(seconds, true);
}
void NextFrame::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendNextFrame();
}
void EndOfFrame::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendEndOfFrame();
}
void NextFixedStep::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendFixedStep();
}
void WaitUntil::await_suspend(std::coroutine_handle<>) const {
    if (auto* s = CurrentScheduler()) s->SuspendUntil(predicate);
}

}  // namespace forge
