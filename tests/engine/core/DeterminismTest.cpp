/*
 * Checks that a run depends only on its seed and its input, by stepping Worlds and comparing the
 * state hash after each frame. PlayGame runs a small game of Wanderer components for 120 frames;
 * its input comes from a script or from a recording that has been through text and back, and equal
 * hash lists stand for equal runs. Other tests show that the hash notices each kind of change
 * tried and ignores window systems without state, since equal hashes would otherwise prove little.
 * The rest cover the recording's text format and the random ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

using forge::World;

namespace {

// Moves with the pointer, spawns on taps, wanders randomly: enough to notice any divergence.
struct Wanderer : forge::Component {
    float speed = 1;
    int spawned = 0;
    void Update() override {
        // Braces evaluate from left to right, so x takes the first random number and z the second
        // whatever the compiler; function arguments would not fix that order.
        forge::Vector3 step{forge::Random::Range(-1.0f, 1.0f), 0, forge::Random::Range(-1.0f, 1.0f)};
        if (forge::Input::GetMouseButton(0)) step.x += forge::Input::MousePosition().x * 0.001f;
        transform().Translate(step * speed * forge::Time::DeltaTime(), true);
        if (forge::Input::GetMouseButtonDown(0)) {
            ++spawned;
            auto& g = forge::CreateGameObject("spawn" + std::to_string(spawned));
            g.transform().SetPosition(transform().position());
            // Range(0, 2) gives 0 or 1, so about half the spawns go after half a second. The extra
            // draw happens only on a press, so a press missed or added also shifts the random
            // numbers that follow.
            if (forge::Random::Range(0, 2) == 0) forge::Destroy(g, 0.5f);
        }
        if (forge::Input::GetKeyDown(forge::Key::S)) speed += 1;
    }
    template <class V>
    void Reflect(V& v) {
        // What is listed here enters the state hash, so a new field that affects the game belongs
        // here too.
        v("speed", speed);
        v("spawned", spawned);
    }
};

// The source and recorder must be in place before the first Step, or the opening frames would go
// without them. rec is not owned, and has to outlive the World made here.
std::vector<uint64_t> PlayGame(uint64_t seed, std::unique_ptr<forge::InputSource> input, forge::InputRecorder* rec = nullptr) {
    World w(forge::WorldSettings{.seed = seed});
    w.SetInputSource(std::move(input));
    w.SetInputRecorder(rec);
    for (int i = 0; i < 5; ++i) w.CreateGameObject("w").AddComponent<Wanderer>();
    std::vector<uint64_t> hashes;
    for (int f = 0; f < 120; ++f) {
        w.Step();
        hashes.push_back(w.StateHash());
    }
    return hashes;
}

// Built anew for each run, because the World takes ownership of its source.
std::unique_ptr<forge::ScriptedInput> Script() {
    auto s = std::make_unique<forge::ScriptedInput>();
    s->Tap(10, {100, 200}).Drag(20, 40, {50, 50}, {300, 400}).KeyPress(50, forge::Key::S).Tap(70, {5, 5});
    return s;
}

TEST(Determinism, SameSeedAndScriptGiveTheSameStatesFrameByFrame) {
    auto a = PlayGame(42, Script());
    auto b = PlayGame(42, Script());
    EXPECT_EQ(a, b);
    auto c = PlayGame(43, Script());
    EXPECT_NE(a.back(), c.back());
    auto d = PlayGame(42, std::make_unique<forge::ScriptedInput>());
    EXPECT_NE(a.back(), d.back()) << "the input is part of the game";
}

TEST(Determinism, RecordingReplaysToTheSameStates) {
    forge::InputRecorder recorder;
    auto original = PlayGame(7, Script(), &recorder);
    // The replay uses the parsed text and not the recorder's own data, so a delta time or position
    // rounded in writing would show up as a different hash.
    std::string text = recorder.Recording().ToText("probe-input");
    std::string error;
    auto parsed = forge::InputRecording::FromText(text, "probe-input", error);
    ASSERT_TRUE(parsed) << error;
    auto replayed = PlayGame(7, std::make_unique<forge::ReplayInput>(*parsed));
    EXPECT_EQ(original, replayed);

    // Where the run started travels with it.
    EXPECT_FALSE(parsed->startLevel);
    EXPECT_FALSE(parsed->scene);
    parsed->startLevel = 3;
    parsed->scene = "runner";
    auto again = forge::InputRecording::FromText(parsed->ToText("probe-input"), "probe-input", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->startLevel, 3);
    EXPECT_EQ(again->scene, "runner");
    EXPECT_EQ(again->frames.size(), parsed->frames.size());
}

// A window that reports a press and a drag every frame, as a mouse over it would.
class BusyWindow : public forge::WindowBackend {
public:
    bool IsHeadless() const override { return false; }
    bool PollEvents(std::vector<forge::InputEvent>& out) override {
        ++polls;
        out.push_back({forge::InputEvent::Type::PointerDown, {400, 300}, forge::Key::None});
        out.push_back({forge::InputEvent::Type::KeyDown, {0, 0}, forge::Key::S});
        return true;
    }
    int polls = 0;
};

TEST(Determinism, AReplayInAWindowIgnoresTheMouseAndKeysOfWhoeverWatchesIt) {
    forge::InputRecorder recorder;
    auto original = PlayGame(7, Script(), &recorder);
    std::string error;
    auto parsed = forge::InputRecording::FromText(recorder.Recording().ToText("probe-input"), "probe-input", error);
    ASSERT_TRUE(parsed) << error;

    World w(forge::WorldSettings{.seed = 7});
    auto window = std::make_unique<BusyWindow>();
    // Taken before the move; ownership passes to the World but the object stays where it is, so
    // the reference holds while the World keeps this window.
    BusyWindow& busy = *window;
    w.backends().window = std::move(window);
    w.SetInputSource(std::make_unique<forge::ReplayInput>(*parsed));
    // The setup has to match PlayGame in seed, names, count and number of frames, or the hashes
    // would differ whatever the window did.
    for (int i = 0; i < 5; ++i) w.CreateGameObject("w").AddComponent<Wanderer>();
    std::vector<uint64_t> hashes;
    for (int f = 0; f < 120; ++f) {
        w.Step();
        hashes.push_back(w.StateHash());
    }
    EXPECT_EQ(hashes, original);
    EXPECT_EQ(busy.polls, 120) << "the window is still polled, so it answers and can be closed";

    // Live play in a window takes the window's events as they come.
    World live(forge::WorldSettings{.seed = 7});
    live.backends().window = std::make_unique<BusyWindow>();
    live.Step();
    EXPECT_TRUE(live.input().pointerHeld);
    EXPECT_TRUE(live.input().KeyDown(forge::Key::S));
}

// Every kind of field a change may hide in moves the state hash, and putting it back restores it.
struct Holder : forge::Component {
    int count = 0;
    float speed = 1;
    std::string label = "a";
    std::vector<int> list;
    forge::Ref<forge::GameObject> target;
    forge::Ref<forge::Transform> place;
    template <class V>
    void Reflect(V& v) {
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("list", list);
        v("target", target);
        v("place", place);
    }
};

TEST(Determinism, TheStateHashSeesEveryFieldAndRefTarget) {
    World w;
    Holder& h = w.CreateGameObject("holder").AddComponent<Holder>();
    forge::GameObject& a = w.CreateGameObject("a");
    forge::GameObject& b = w.CreateGameObject("b");
    h.target = &a;
    h.place = &a.transform();
    const uint64_t start = w.StateHash();
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    // Three cases are easy to miss: text that differs only after a zero byte, which needs the
    // explicit length 2 to be built at all; a list holding one zero, which differs from an empty
    // one only if the length counts; and a move of a millionth, lost if positions were rounded.
    const std::vector<Case> cases = {
        {"int", [&] { h.count = 1; }, [&] { h.count = 0; }},
        {"float", [&] { h.speed = -1; }, [&] { h.speed = 1; }},
        {"text", [&] { h.label = "b"; }, [&] { h.label = "a"; }},
        {"text ending in a zero byte", [&] { h.label = std::string("a\0", 2); }, [&] { h.label = "a"; }},
        {"list", [&] { h.list = {0}; }, [&] { h.list.clear(); }},
        {"object ref", [&] { h.target = &b; }, [&] { h.target = &a; }},
        {"component ref", [&] { h.place = &b.transform(); }, [&] { h.place = &a.transform(); }},
        {"position", [&] { b.transform().SetPosition({0, 0, 1e-6f}); }, [&] { b.transform().SetPosition({0, 0, 0}); }},
        {"name", [&] { b.name = "ab"; }, [&] { b.name = "b"; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(w.StateHash(), start) << c.what;
        c.undo();
        EXPECT_EQ(w.StateHash(), start) << c.what;
    }
    // Text is bounded: moving a letter from one name to the next is a change.
    a.name = "ab";
    b.name = "";
    // The names now run together as "ab" + "", the same letters as "a" + "b", so a hash without
    // lengths or separators would see no change.
    const uint64_t moved = w.StateHash();
    a.name = "a";
    b.name = "b";
    EXPECT_NE(moved, start);
}

// A window brings systems of its own (drawing, screen widgets) that hold no game state, and makes
// them before anything else; two systems with state may also be made in either order.
struct DrawingLike : forge::WorldSystem {
    explicit DrawingLike(World&) {}
};
struct Counted : forge::WorldSystem {
    explicit Counted(World&) {}
    uint64_t StateHash() const override { return 7; }
};
struct AlsoCounted : forge::WorldSystem {
    explicit AlsoCounted(World&) {}
    uint64_t StateHash() const override { return 11; }
};

TEST(Determinism, TheStateHashDoesNotDependOnWhichSystemsAWindowAdds) {
    World headless;
    headless.CreateGameObject("thing").AddComponent<Wanderer>();
    headless.GetSystem<Counted>();
    headless.GetSystem<AlsoCounted>();
    World windowed;
    // The order differs as well: here AlsoCounted comes before the object and Counted after it,
    // while the other World makes the object, Counted, then AlsoCounted. A hash that depended on
    // the order of creation would fail.
    windowed.GetSystem<DrawingLike>();
    windowed.GetSystem<AlsoCounted>();
    windowed.CreateGameObject("thing").AddComponent<Wanderer>();
    windowed.GetSystem<Counted>();
    EXPECT_EQ(headless.StateHash(), windowed.StateHash());

    World other;
    other.CreateGameObject("thing").AddComponent<Wanderer>();
    other.GetSystem<Counted>();
    EXPECT_NE(other.StateHash(), headless.StateHash()) << "a system's state still counts";
}

TEST(Determinism, AReplayRunsAtTheScreenSizeItWasRecordedAt) {
    // Recorded at a tall screen that turned landscape at frame 3.
    World recorded;
    forge::InputRecorder recorder;
    recorded.SetInputRecorder(&recorder);
    recorded.screen().width = 300;
    recorded.screen().height = 700;
    recorded.screen().dpiScale = 2;
    // Frames count from 1: this covers 1 and 2, and the new size set below first holds for frame
    // 3.
    recorded.StepFrames(2);
    recorded.screen().width = 700;
    recorded.screen().height = 300;
    recorded.StepFrames(2);
    const std::string text = recorder.Recording().ToText("probe-input");
    EXPECT_NE(text.find("screen 300 700 2\n1 "), std::string::npos) << text;
    EXPECT_NE(text.find("screen 700 300 2\n3 "), std::string::npos) << text;
    // The search starts one character past the start of the second screen line, so a third one
    // after it would be found.
    EXPECT_EQ(text.find("screen", text.find("screen 700")  + 1), std::string::npos) << "a size is given when it changes";

    std::string error;
    auto parsed = forge::InputRecording::FromText(text, "probe-input", error);
    ASSERT_TRUE(parsed) << error;
    World replayed;
    replayed.SetInputSource(std::make_unique<forge::ReplayInput>(*parsed));
    replayed.StepFrames(2);
    EXPECT_EQ(replayed.screen().width, 300);
    EXPECT_EQ(replayed.screen().height, 700);
    EXPECT_EQ(replayed.screen().dpiScale, 2.0f);
    replayed.StepFrames(2);
    EXPECT_EQ(replayed.screen().width, 700);
    EXPECT_EQ(replayed.screen().height, 300);
}

TEST(Determinism, MalformedRecordingsAreRejectedWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {Case{"nope\n", "not a probe-input recording (the first line must be \"probe-input 1\")"},
                          Case{"other-input 1\n1 0.016\n", "not a probe-input recording (the first line must be \"probe-input 1\")"},
                          Case{"probe-input 1\n1 0.016 d 1\n", "line 2: expected a pointer position after 'd'"},
                          Case{"probe-input 1\n2 0.016\n1 0.016\n", "line 3: frame numbers must increase"},
                          Case{"probe-input 1\n-1 0.016\n", "line 2: expected a frame number and a delta time"},
                          Case{"probe-input 1\n18446744073709551616 0.016\n", "line 2: expected a frame number and a delta time"},
                          Case{"probe-input 1\n1 0.016 k Meta\n", "line 2: unknown key 'Meta'"},
                          Case{"probe-input 1\n1 -1\n", "line 2: delta time out of range"},
                          Case{"probe-input 1\n1 0.016 z\n", "line 2: unknown event 'z'"},
                          Case{"probe-input 1\nscreen 0 800 1\n1 0.016\n", "line 2: expected \"screen <width> <height> <dpi scale>\" with a size from 1 to 100000"},
                          Case{"probe-input 1\nscreen 450 800 nan\n", "line 2: expected \"screen <width> <height> <dpi scale>\" with a size from 1 to 100000"},
                          Case{"probe-input 1\nscreen 450 800\n", "line 2: expected \"screen <width> <height> <dpi scale>\" with a size from 1 to 100000"}}) {
        std::string error;
        EXPECT_FALSE(forge::InputRecording::FromText(c.text, "probe-input", error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(Determinism, RandomRanges) {
    forge::RandomGenerator r(3);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        // The whole-number range leaves out its maximum, while the float range may reach it: 2 to
        // 5 gives 2, 3 or 4.
        int v = r.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawMin |= v == 2;
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty or reversed range gives its first argument; taking a remainder by max - min would
    // divide by zero for 4, 4.
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 1), 5);
}

}  // namespace
