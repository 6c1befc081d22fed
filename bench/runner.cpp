// One frame of a chain runner dragged sideways, its chain of 500 parts following a full
// position history, against a plain loop making the same moves and turns on the same
// transforms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Ratios.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "game/runner/PlayerScript.h"

namespace {

constexpr int kParts = 500;

// The finger down from the second frame, swinging left and right.
class Swinging : public forge::InputSource {
public:
    // Sends exactly one event per call. Only frame 2 is a press; every other frame is a move, so x
    // sweeps between 75 and 375 at a fixed y, a full swing taking about 90 frames (2π / 0.07).
    void Poll(uint64_t frame, std::vector<forge::InputEvent>& out) override {
        forge::InputEvent e;
        e.type = frame == 2 ? forge::InputEvent::Type::PointerDown : forge::InputEvent::Type::PointerMove;
        e.position = {225 + 150 * std::sin(static_cast<float>(frame) * 0.07f), 300};
        out.push_back(e);
    }
};

struct RunnerWorld {
    std::filesystem::path root;
    std::unique_ptr<forge::Content> content;
    forge::World world;
    game::PlayerScript* runner = nullptr;

    RunnerWorld() {
        // mkdtemp overwrites the six X's in place, so it needs this writable string rather than a
        // temporary path.
        std::string pattern = (std::filesystem::temp_directory_path() / "tapforge-bench-runner-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::ofstream(root / "part.json") << R"({"name": "Part"})";
        // kParts is spliced into the scene so that the chain's length matches the check in
        // RunnerFrame. Both streams are temporaries, closed at the end of their statements, so the
        // files are complete before Content reads the folder.
        std::ofstream(root / "scene.json") << R"({ "objects": [ { "name": "Level", "children": [
            { "name": "Runner", "components": [ { "type": "PlayerScript", "bodyPart": "part.json",
              "InitialCount": )" << kParts << R"(, "MaxXPos": 3, "XmovementSensitivity": 6, "XBodySpeed": 12,
              "MaxPositionHistory": 100 } ] } ] } ] })";
        content = std::make_unique<forge::Content>(root);
        // Set before any step, because the only press comes at frame 2.
        world.SetInputSource(std::make_unique<Swinging>());
        forge::LoadScene(world, *content, "scene");
        runner = game::PlayerScript::init.Get();
        // Past the first touch, with the history full.
        world.StepFrames(240);
    }
    ~RunnerWorld() {
        content.reset();
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void RunnerFrame(benchmark::State& state) {
    RunnerWorld w;
    // A shorter chain or a part-filled history would make the frame look cheaper than the one
    // being compared.
    if (!w.runner || w.runner->Raw.size() != kParts || w.runner->PosHisto.size() < 100) {
        state.SkipWithError("the runner did not start");
        return;
    }
    for (auto _ : state) w.world.Step();
    state.counters["history"] = static_cast<double>(w.runner->PosHisto.size());
}

// The same work written straight: the runner's sideways and forward step, two history steps,
// and each part moved toward its place and turned, on the same transforms.
void PlainLoop(benchmark::State& state) {
    RunnerWorld w;
    if (!w.runner) {
        state.SkipWithError("the runner did not start");
        return;
    }
    forge::Transform& self = w.runner->transform();
    std::vector<forge::Transform*> parts;
    // Resolved once, outside the timing. The world is not stepped in the loop below, so the loop
    // alone moves these transforms.
    for (auto& p : w.runner->Raw) parts.push_back(p.Get());
    std::vector<float> history = w.runner->PosHisto;
    const float dt = 1.0f / 60.0f;
    float wanted = 0;
    uint64_t frame = 0;
    for (auto _ : state) {
        wanted = std::clamp(2.5f * std::sin(static_cast<float>(++frame) * 0.07f), -3.0f, 3.0f);
        forge::Vector3 p = self.position();
        p.x = forge::MoveTowards(p.x, wanted, 2 * dt);
        p.z += 5 * dt;
        self.SetPosition(p);
        for (int step = 0; step < 2; ++step) {
            // Dropping the oldest entry first keeps the length constant, so the insert shifts the
            // floats but never reallocates.
            history.pop_back();
            history.insert(history.begin(), p.x);
        }
        const float move = 12 * dt;
        // 12 * 50 / 60 is 10, capped to 1: each part turns fully to its facing every frame.
        const float turn = std::min(1.0f, 12 * 50 * dt);
        forge::Vector3 previous = p;
        for (size_t i = 0; i < parts.size(); ++i) {
            // Parts beyond the history share its oldest x: with 100 entries, parts 99 to 499 all
            // use entry 99.
            const forge::Vector3 place(history[std::min(i, history.size() - 1)], p.y, p.z + 1.2f * static_cast<float>(i));
            const forge::Vector3 at = forge::MoveTowards(parts[i]->position(), place, move);
            const forge::Vector3 facing = place - previous;
            parts[i]->SetPositionAndRotation(at, forge::Slerp(parts[i]->rotation(), forge::LookRotation(facing), turn));
            // The next part faces away from where this one has just moved, so parts must be
            // handled in order.
            previous = at;
        }
        benchmark::DoNotOptimize(parts.back()->position());
    }
}

BENCHMARK(RunnerFrame);
BENCHMARK(PlainLoop);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registrations above, which have no suffix as no repetitions or
    // iterations are set.
    benchratio::AtMost("RunnerFrame", "PlainLoop", 1.3, "a frame of a 500-part chain against the same moves in a plain loop");
    return benchratio::Main(argc, argv);
}
