// A whole frame of the third squad level at its busiest moment, with the recorded win replayed
// to get there, against the engine work underneath it in the same run.
//
//   LevelFrame      one frame of the level (input, game code, physics, tweens, routines),
//                   timed over the 30 frames around the busiest one.
//   RawLevelFrame   the same scene at the same moment: its Bullet world stepped directly, plus
//                   a plain loop setting every transform, the bullets, the commander, the
//                   soldiers and the characters' bones among them, to the local poses the
//                   level's own frames gave it, each moved one handed to Bullet as the engine
//                   hands it over, and the colliders the level's steps held put into Bullet and
//                   taken out as they were (bullets fired and spent) (RawMoves.h, RawPoses.h,
//                   RawPlacements.h), as many physics steps a frame as the level ran in the
//                   same frames.
//
// Goal: LevelFrame / RawLevelFrame at most 1.5. The frame time is also printed against a
// quarter of a 60 Hz frame (4.17 ms), the share a level may take on a phone.
//
// The busiest moment is the frame with the most soldiers and bullets in play, found by a first
// replay of the recording.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PerfWindow.h"
#include "PhaseShares.h"
#include "Ratios.h"
#include "RawMoves.h"
#include "RawPlacements.h"
#include "RawPoses.h"
#include "RecordedPlay.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/services/ObjectPooler.h"
#include "game/squad/SoldierController.h"

namespace {

const std::string kRecording = std::string(FORGE_CONTENT_DIR) + "/../tests/replays/squad/level3_win.rec";
constexpr int kWindow = 30;  // frames timed around the busiest one
constexpr double kQuarterFrameMs = 1000.0 / 60.0 / 4.0;

// The level played from its main menu by the recorded win, stopped before frame `until`.
std::unique_ptr<forge::World> PlayLevelThree(uint64_t until) {
    return bench::PlayRecording(kRecording, "scenes/squad.json", 7, until - 1);
}

uint64_t LastFrame() { return forge::ReplayInput(bench::LoadRecording(kRecording)).LastFrame(); }

std::vector<forge::Transform*> ActiveCopies(const char* tag) {
    std::vector<forge::Transform*> out;
    for (auto& c : game::ObjectPooler::Instance->CopiesOf(tag))
        if (c && c->ActiveInHierarchy()) out.push_back(&c->transform());
    return out;
}

std::vector<forge::Transform*> ActiveSoldiers(forge::World& world) {
    std::vector<forge::Transform*> out;
    for (auto* s : world.FindObjectsOfType<game::SoldierController>()) out.push_back(&s->transform());
    return out;
}

// The frame with the most soldiers and bullets in play.
uint64_t BusiestFrame() {
    static const uint64_t busiest = [] {
        const uint64_t last = LastFrame();
        auto world = PlayLevelThree(1);
        uint64_t best = 1;
        size_t most = 0;
        while (world->time().frameCount < last) {
            world->Step();
            const size_t n = ActiveSoldiers(*world).size() + ActiveCopies("Bullet").size();
            if (n > most) most = n, best = world->time().frameCount;
        }
        std::printf("busiest frame %llu of %llu: %zu soldiers and bullets in play\n",
                    static_cast<unsigned long long>(best), static_cast<unsigned long long>(last), most);
        return best;
    }();
    return busiest;
}

void LevelFrame(benchmark::State& state) {
    auto world = PlayLevelThree(BusiestFrame() - kWindow / 2);
    double ms = 0;
    {
        benchperf::Window perf;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            world->Step();
            ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    const double perFrame = ms / static_cast<double>(state.iterations());
    state.counters["quarter_frame_share"] = perFrame / kQuarterFrameMs;
    std::printf("level 3 frame: %.3f ms against a quarter 60 Hz frame of %.3f ms (%.0f%%)\n", perFrame,
                kQuarterFrameMs, 100 * perFrame / kQuarterFrameMs);
}

void RawLevelFrame(benchmark::State& state) {
    // What the timed frames move, and which colliders their physics steps held, each taken
    // from another copy of the scene. The poses are taken from a frame earlier: a frame's
    // physics steps start from the poses the frame before left, and the baseline writes those
    // before it steps (the first frame's are where the baseline starts).
    std::unique_ptr<benchraw::RawMoves> moves;
    {
        auto probe = PlayLevelThree(BusiestFrame() - kWindow / 2 - 1);
        moves = std::make_unique<benchraw::RawMoves>(*probe, kWindow, std::vector<forge::Transform*>{});
    }
    std::unique_ptr<benchraw::RawPlacements> placements;
    {
        auto probe = PlayLevelThree(BusiestFrame() - kWindow / 2);
        placements = std::make_unique<benchraw::RawPlacements>(*probe, kWindow);
    }
    auto world = PlayLevelThree(BusiestFrame() - kWindow / 2);
    moves->Bind(*world, true);
    btDiscreteDynamicsWorld& bullet = world->GetSystem<forge::PhysicsWorld>().bulletWorld();
    const float step = world->time().fixedDeltaTime;
    std::vector<forge::Transform*> everything;
    for (const auto& o : world->Objects()) everything.push_back(&o->transform());
    benchraw::RawPoses poses(bullet, everything);
    placements->Bind(*world, poses);
    // The physics steps each timed frame of the level runs, replayed in the same pattern: a
    // 60 Hz frame is not a physics step, and the level steps five times in six frames.
    const std::vector<uint64_t> stepsAt = placements->Steps();
    const double bullets = static_cast<double>(ActiveCopies("Bullet").size());
    size_t frame = 0;
    {
        benchperf::Window perf;
        for (auto _ : state) {
            moves->Step();
            placements->Step();
            for (uint64_t k = stepsAt[frame++ % stepsAt.size()]; k > 0; --k) {
                poses.Sync();
                bullet.stepSimulation(step, 0, step);
            }
            benchmark::ClobberMemory();
        }
    }
    uint64_t steps = 0;
    for (uint64_t n : stepsAt) steps += n;
    state.counters["bullets"] = bullets;
    state.counters["soldiers"] = static_cast<double>(ActiveSoldiers(*world).size());
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(stepsAt.size());
    state.counters["moved"] = moves->PerFrame();
    state.counters["bones"] = moves->BonesPerFrame();
    state.counters["joins_leaves"] = static_cast<double>(placements->Changes()) / static_cast<double>(frame);
    state.counters["resizes"] = static_cast<double>(placements->Resizes()) / static_cast<double>(frame);
    state.counters["followed"] = static_cast<double>(placements->Followed());
    state.counters["not_found"] = static_cast<double>(placements->Missing());
    placements.reset();  // puts the world's objects back where its own bookkeeping has them
}

BENCHMARK(LevelFrame)->Iterations(kWindow)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawLevelFrame)->Iterations(kWindow)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    {
        auto world = PlayLevelThree(BusiestFrame() - kWindow / 2);
        benchphases::Print("level 3 around its busiest frame", *world, kWindow);
    }
    benchratio::AtMost("LevelFrame/iterations:30/repeats:9", "RawLevelFrame/iterations:30/repeats:9", 1.5,
                       "level 3 busiest frame against raw Bullet step + transform loop");
    return benchratio::Main(argc, argv);
}
