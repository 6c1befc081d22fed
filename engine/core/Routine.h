#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace forge {

class RoutineScheduler;

// A timed routine: a coroutine that waits game time, frames or physics steps and goes on.
//     forge::Routine Blink() { co_await forge::Wait(0.5f); ... }
//     StartRoutine(Blink());
// A Routine value owns the coroutine until StartRoutine hands it to the World; one that is never
// started is destroyed with the value. Routines may co_await another Routine: the inner one runs
// to completion first, and stopping the outer one stops it too.
class Routine {
public:
    struct promise_type {
        uint32_t id = 0;  // scheduler id once started
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from the engine's size-class slabs: a volley starts a routine per
        // soldier, and each would otherwise be a trip through the general heap.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

    // co_await of a Routine inside a routine: run it as a child of the current routine.
    bool await_ready() const noexcept { return !handle; }
    bool await_suspend(std::coroutine_handle<> parent);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// Identifies a started routine for StopRoutine; reads as stopped once the routine ends.
struct RoutineHandle {
    uint32_t id = 0;
    uint32_t generation = 0;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
};

// Awaitables. Each is valid only inside a routine started through StartRoutine.
struct Wait {
    explicit Wait(float seconds_) : seconds(seconds_) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits in unscaled (real game-clock) seconds, unaffected by the time scale.
struct WaitRealtime {
    explicit WaitRealtime(float seconds_) : seconds(seconds_) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Checked once a frame after the Updates, from the frame after the wait began.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate_) : predicate(std::move(predicate_)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace forge
