/*
 * Checks when routines and delayed calls resume, in what order, and what ends them. Runner
 * supplies small coroutines that write a mark at each stage; a test starts one, steps the World by
 * frames or seconds, and compares the marks. StartRoutine runs the body up to its first wait
 * inside the call, so the first mark appears before any Step. Deactivating the owner stops its
 * routines and the calls made through After, but not those made through Invoke; destroying the
 * owner ends all of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using forge::Routine;
using forge::World;

namespace {

class Runner : public forge::Component {
public:
    // Filled by Mark together with frames, so frames[i] is the frame of log[i]. Clearing log alone
    // breaks that pairing, so tests that read frames never clear it.
    std::vector<std::string> log;
    std::vector<uint64_t> frames;

    void Mark(const std::string& what) {
        log.push_back(what);
        frames.push_back(forge::Time::FrameCount());
    }
    Routine WaitThenMark(float seconds) {
        Mark("begin");
        co_await forge::Wait(seconds);
        Mark("end");
    }
    Routine FrameSteps() {
        Mark("0");
        co_await forge::NextFrame();
        Mark("1");
        co_await forge::Wait(0);
        Mark("2");
    }
    Routine AtEndOfFrame() {
        co_await forge::EndOfFrame();
        Mark("eof");
    }
    void LateUpdate() override {
        if (lateMarks) Mark("late");
    }
    // Off by default, so the LateUpdate marks do not mix into the logs of the other tests.
    bool lateMarks = false;
    Routine Inner() {
        Mark("inner-begin");
        co_await forge::Wait(0.1f);
        Mark("inner-end");
    }
    // Awaiting Inner runs it up to its own wait at once, and Outer goes on only after Inner has
    // finished.
    Routine Outer() {
        Mark("outer-begin");
        co_await Inner();
        Mark("outer-end");
    }
    // Has no end of its own, so only a stop from outside ends it; that makes it fit for the
    // deactivation and destruction tests.
    Routine Forever() {
        for (;;) {
            Mark("tick");
            co_await forge::NextFrame();
        }
    }
    // The routine keeps only the pointer, so the caller's bool must outlive the wait.
    Routine Until(bool* flag) {
        co_await forge::WaitUntil([flag] { return *flag; });
        Mark("until");
    }
    Routine Fixed() {
        co_await forge::NextFixedStep();
        Mark("fixed");
    }
    // A delayed call: marks the name of the object it was given, or "gone".
    static void MarkArg(forge::Component& self, forge::Object* arg) {
        // The cast is unchecked, so the argument must be a GameObject or null; After guarantees
        // this by its parameter type.
        auto* go = static_cast<forge::GameObject*>(arg);
        static_cast<Runner&>(self).Mark(go ? go->name : "gone");
    }
    // The argument travels as a Ref, so a target destroyed during the wait reaches MarkArg as null
    // and is logged as "gone".
    forge::RoutineHandle After(float seconds, forge::GameObject* arg) {
        return world().Routines().StartAfter(*this, seconds, &Runner::MarkArg, forge::Ref<forge::Object>(arg));
    }
};

// Frame number at which a Wait(seconds) begun on frame 1 ends, for a time scale.
uint64_t EndFrame(float seconds, float scale) {
    World w;
    w.time().timeScale = scale;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    // Brings the World to frame 1, the starting point the expected frame numbers count from.
    w.Step();
    r.StartRoutine(r.WaitThenMark(seconds));
    // Stops at the second mark, "end"; the cap of 2000 frames keeps a wait that never ends from
    // hanging the test, and 0 then reports the failure.
    for (int i = 0; i < 2000 && r.log.size() < 2; ++i) w.Step();
    return r.log.size() == 2 ? r.frames[1] : 0;
}

TEST(Routines, WaitEndsAfterItsGameTimeAtAnyScale) {
    // Frame 1 has time 0, frame n has time (n-1)/60 * scale: a 1.5 s wait begun on frame 1 ends
    // on the first frame whose game time reaches 1.5 s.
    EXPECT_EQ(EndFrame(1.5f, 1.0f), 91u);
    // At half speed 1.5 s of game time takes 3 s of frames: 3 * 60 = 180, plus the starting frame
    // gives 181. At scale 2 it is 45 + 1 = 46, and at 0.2 it is 450 + 1 = 451.
    EXPECT_EQ(EndFrame(1.5f, 0.5f), 181u);
    EXPECT_EQ(EndFrame(1.5f, 2.0f), 46u);
    EXPECT_EQ(EndFrame(1.5f, 0.2f), 451u);
}

TEST(Routines, WaitZeroAndNextFrameResumeOnTheNextFrame) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    w.Step();
    r.StartRoutine(r.FrameSteps());
    EXPECT_EQ(r.log, (std::vector<std::string>{"0"}));  // runs to its first wait inside the call
    w.Step();
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(r.frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(Routines, NextFrameRunsEvenWhenTimeIsStopped) {
    World w;
    // Game time stands still here, yet the Wait(0) inside FrameSteps must still end, since no time
    // has to pass for it.
    w.time().timeScale = 0;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    r.StartRoutine(r.FrameSteps());
    w.StepFrames(2);
    EXPECT_EQ(r.log, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(Routines, EndOfFrameComesAfterLateUpdate) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    r.lateMarks = true;
    w.Step();
    // The first frame has already logged a "late"; removing it leaves just the frame in which the
    // routine waits.
    r.log.clear();
    r.StartRoutine(r.AtEndOfFrame());
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"late", "eof"}));
}

TEST(Routines, DeactivationStopsAndDestroyEnds) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    r.StartRoutine(r.Forever());
    w.StepFrames(2);
    // One tick inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(r.log.size(), 3u);
    r.gameObject().SetActive(false);
    EXPECT_EQ(r.RunningRoutineCount(), 0u);
    r.gameObject().SetActive(true);
    w.StepFrames(3);
    EXPECT_EQ(r.log.size(), 3u) << "a stopped routine does not come back with its object";

    auto& s = w.CreateGameObject("s").AddComponent<Runner>();
    s.StartRoutine(s.Forever());
    forge::Ref<Runner> ref(&s);
    w.Destroy(s.gameObject());
    w.Step();  // destroyed at the end of this frame
    EXPECT_FALSE(ref);
    w.StepFrames(3);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
    EXPECT_TRUE(w.AuditLeftovers().empty());
}

TEST(Routines, DisablingTheComponentKeepsItsRoutines) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    r.StartRoutine(r.Forever());
    // Only the component's own switch is turned off; its object stays active, so the count still
    // reaches 1 + 2 = 3.
    r.SetEnabled(false);
    w.StepFrames(2);
    EXPECT_EQ(r.log.size(), 3u);
}

TEST(Routines, StartingOnAnInactiveObjectDoesNothing) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    r.gameObject().SetActive(false);
    // Calling Forever only creates the routine. The empty log shows that not even the part before
    // the first wait was run.
    auto h = r.StartRoutine(r.Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(r.log.empty());
}

TEST(Routines, StopRoutineAndNestedRoutines) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    auto h = r.StartRoutine(r.Outer());
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    EXPECT_TRUE(h.IsRunning());
    w.StepSeconds(0.2f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    EXPECT_FALSE(h.IsRunning());

    r.log.clear();
    auto h2 = r.StartRoutine(r.Outer());
    // Stopping the outer routine while it waits on Inner must end the inner one too, so neither
    // "inner-end" nor "outer-end" appears.
    r.StopRoutine(h2);
    w.StepSeconds(0.2f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST(Routines, AComponentCanStopItsOwnRoutineFromInside) {
    struct SelfStopper : forge::Component {
        int steps = 0;
        Routine Run() {
            for (;;) {
                ++steps;
                // SetActive returns into the routine it has just stopped, so the body still runs
                // on to the next co_await; the frame of the coroutine must stay valid until then.
                // It is not resumed after that, and steps stays at 2.
                if (steps == 2) gameObject().SetActive(false);  // stops this very routine
                co_await forge::NextFrame();
            }
        }
    };
    World w;
    auto& s = w.CreateGameObject("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Run());
    w.StepFrames(5);
    EXPECT_EQ(s.steps, 2);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

TEST(Routines, WaitUntilAndFixedStep) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    bool flag = false;
    r.StartRoutine(r.Until(&flag));
    w.StepFrames(3);
    EXPECT_TRUE(r.log.empty());
    flag = true;
    w.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"until"}));

    r.log.clear();
    w.Step();  // settle the accumulator
    r.StartRoutine(r.Fixed());
    // A frame need not contain a fixed step, so up to three frames are allowed for one to come.
    for (int i = 0; i < 3 && r.log.empty(); ++i) w.Step();
    ASSERT_EQ(r.log, (std::vector<std::string>{"fixed"}));
}

TEST(Routines, InvokeRunsLaterSurvivesDeactivationAndDiesWithItsOwner) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    int calls = 0;
    r.Invoke([&] { ++calls; }, 0.5f);
    w.StepSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    // The call is due at 0.5 s and 0.45 s have passed. It must still fire at about 0.55 s although
    // its owner is now inactive.
    r.gameObject().SetActive(false);
    w.StepSeconds(0.1f);
    EXPECT_EQ(calls, 1);

    r.InvokeRepeating([&] { ++calls; }, 0.0f, 0.1f);
    w.StepSeconds(0.31f);
    // calls was already 1, so this asks for at least three repeats in 0.31 s without fixing the
    // exact frame of each. The owner is still inactive here.
    EXPECT_GE(calls, 4);
    r.CancelInvoke();
    int frozen = calls;
    w.StepSeconds(0.5f);
    EXPECT_EQ(calls, frozen);

    r.Invoke([&] { ++calls; }, 0.1f);
    w.Destroy(r.gameObject());
    w.StepSeconds(0.5f);
    EXPECT_EQ(calls, frozen);
    EXPECT_TRUE(w.AuditLeftovers().empty());
}

// A delayed call stands in for a routine that waits once and then calls: it must end its wait
// in the same frame and in the same order as such a routine begun at the same moment, belong to
// its owner like one, and read its argument as it is when called.
TEST(Routines, ADelayedCallEndsAmongRoutineWaitsInTheOrderItBegan) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    auto& a = w.CreateGameObject("a");
    w.Step();
    // Three waits of 0.5 s begin in the order routine, call, routine, and must end in that order.
    // The 0.25 s call begins last but is due first, which gives the first "a".
    r.StartRoutine(r.WaitThenMark(0.5f));  // "begin" now, "end" when due
    auto h = r.After(0.5f, &a);
    r.StartRoutine(r.WaitThenMark(0.5f));
    r.After(0.25f, &a);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(r.RunningRoutineCount(), 4u);
    w.StepSeconds(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "begin", "a", "end", "a", "end"}));
    EXPECT_EQ(r.frames[3], r.frames[4]);  // the 0.5 s ones all on one frame
    // 0.5 s is 30 frames, counted from frame 1.
    EXPECT_EQ(r.frames[3], 31u);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(r.RunningRoutineCount(), 0u);
}

TEST(Routines, ADelayedCallStopsWithItsOwnerAndReadsItsArgumentLate) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    auto& target = w.CreateGameObject("target");
    w.Step();
    r.After(0.1f, &target);
    // The target goes at the end of the next frame, well before the 0.1 s are over.
    w.Destroy(target);
    w.StepSeconds(0.5f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"gone"}));

    r.After(0.1f, nullptr);
    r.gameObject().SetActive(false);
    EXPECT_EQ(r.RunningRoutineCount(), 0u);
    r.gameObject().SetActive(true);
    w.StepSeconds(0.5f);
    // Had the stopped call come back, its null argument would have logged a second "gone".
    EXPECT_EQ(r.log.size(), 1u) << "a call stopped by deactivation does not come back";

    r.gameObject().SetActive(false);
    EXPECT_FALSE(r.After(0.1f, nullptr).IsRunning());  // an inactive owner starts nothing
    r.gameObject().SetActive(true);

    r.After(0.1f, nullptr);
    w.Destroy(r.gameObject());
    w.StepSeconds(0.5f);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
    EXPECT_TRUE(w.AuditLeftovers().empty());
}

// A delayed call may start and cancel delayed calls while it runs, its own included: the
// table the calls sit in grows and empties under it.
TEST(Routines, ADelayedCallMayAddAndCancelCallsFromInside) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    int ticks = 0, laters = 0;
    r.InvokeRepeating(
        [&] {
            ++ticks;
            for (int i = 0; i < 20; ++i) r.Invoke([&] { ++laters; }, 0.05f);
            if (ticks == 3) r.CancelInvoke();  // the repeating call and the twenty just added
        },
        0.0f, 0.1f);
    w.StepSeconds(1);
    EXPECT_EQ(ticks, 3);
    // The ticks come about 0.1 s apart and each adds twenty calls due 0.05 s later. The first two
    // batches run, 2 * 20 = 40; the third is cancelled in the tick that added it.
    EXPECT_EQ(laters, 40);
    EXPECT_FALSE(r.IsInvoking());
}

TEST(Routines, TenThousandWaitingRoutinesAllFinish) {
    World w;
    auto& r = w.CreateGameObject("r").AddComponent<Runner>();
    // The waits cycle through 0 to 0.99 s, so 1.1 s covers the longest, and two marks per routine
    // make 20000.
    for (int i = 0; i < 10000; ++i) r.StartRoutine(r.WaitThenMark(0.01f * static_cast<float>(i % 100)));
    w.StepSeconds(1.1f);
    EXPECT_EQ(r.log.size(), 20000u);
    EXPECT_EQ(w.Routines().RunningCount(), 0u);
}

}  // namespace
