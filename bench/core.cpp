// Frame dispatch, idle components, waiting routines and Ref resolution, each against the plain
// code it replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Ratios.h"
#include "engine/core/World.h"

namespace {

// The same work in both worlds: one float increment per object and frame.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainCounter : PlainBase {
    float value = 0;
    void Update() override { value += 1.0f; }
};

struct Counter : forge::Component {
    float value = 0;
    void Update() override { value += 1.0f; }
};
struct Idle : forge::Component {
    float value = 0;
};
struct Sleeper : forge::Component {
    forge::Routine Nap() { co_await forge::Wait(1e9f); }
};

// Frees blocks of the objects' size in random order, so the next allocations land scattered
// through memory instead of in creation order.
void ScatterHeap(size_t count, size_t size, std::mt19937& rng) {
    std::vector<void*> blocks(count);
    for (auto& b : blocks) b = ::operator new(size);
    std::shuffle(blocks.begin(), blocks.end(), rng);
    for (void* b : blocks) ::operator delete(b);
}

void PlainLoop(benchmark::State& state) {
    size_t n = static_cast<size_t>(state.range(0));
    std::mt19937 rng(1);
    ScatterHeap(n, sizeof(PlainCounter), rng);
    std::vector<std::unique_ptr<PlainBase>> items;
    for (size_t i = 0; i < n; ++i) items.push_back(std::make_unique<PlainCounter>());
    for (auto _ : state) {
        for (auto& p : items) p->Update();
        benchmark::ClobberMemory();
    }
}

// Makes n Counter components whose memory order is shuffled against their creation order:
// a first batch is destroyed in random order, so the allocator hands its blocks out again
// scattered.
std::vector<forge::Component*> ScatteredCounters(forge::World& world, size_t n) {
    std::mt19937 rng(1);
    std::vector<forge::GameObject*> first;
    for (size_t i = 0; i < n; ++i) {
        first.push_back(&world.CreateGameObject("c"));
        first.back()->AddComponent<Counter>();
    }
    std::shuffle(first.begin(), first.end(), rng);
    for (auto* g : first) world.Destroy(*g);
    world.Step();
    std::vector<forge::Component*> items;
    for (size_t i = 0; i < n; ++i) items.push_back(&world.CreateGameObject("c").AddComponent<Counter>());
    world.Step();
    return items;
}

void WorldUpdates(benchmark::State& state) {
    forge::World world;
    ScatteredCounters(world, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        world.Step();
        benchmark::ClobberMemory();
    }
}

// The World's own components, called by a plain loop: what the dispatch costs over the
// memory traffic of the components themselves.
void PlainLoopOverComponents(benchmark::State& state) {
    forge::World world;
    std::vector<forge::Component*> items = ScatteredCounters(world, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (forge::Component* c : items) c->Update();
        benchmark::ClobberMemory();
    }
}

void IdleWorld(benchmark::State& state) {
    forge::World world;
    for (int i = 0; i < 100000; ++i) world.CreateGameObject("i").AddComponent<Idle>();
    world.Step();
    for (auto _ : state) world.Step();
}

void WaitingRoutines(benchmark::State& state) {
    forge::World world;
    auto& s = world.CreateGameObject("s").AddComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) s.StartRoutine(s.Nap());
    world.Step();
    for (auto _ : state) world.Step();
}

void EmptyWorld(benchmark::State& state) {
    forge::World world;
    world.Step();
    for (auto _ : state) world.Step();
}

void RawPointer(benchmark::State& state) {
    std::vector<std::unique_ptr<Idle>> storage;
    forge::World world;
    std::vector<Idle*> ptrs;
    for (int i = 0; i < 1000; ++i) ptrs.push_back(&world.CreateGameObject("r").AddComponent<Idle>());
    for (auto _ : state) {
        float sum = 0;
        for (Idle* p : ptrs) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
}

void RefResolve(benchmark::State& state) {
    forge::World world;
    std::vector<forge::Ref<Idle>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(&world.CreateGameObject("r").AddComponent<Idle>());
    for (auto _ : state) {
        float sum = 0;
        for (const auto& r : refs) sum += r->value;
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(PlainLoop)->Arg(10000)->Arg(100000);
BENCHMARK(WorldUpdates)->Arg(10000)->Arg(100000);
BENCHMARK(PlainLoopOverComponents)->Arg(10000)->Arg(100000);
BENCHMARK(IdleWorld);
BENCHMARK(WaitingRoutines);
BENCHMARK(EmptyWorld);
BENCHMARK(RawPointer);
BENCHMARK(RefResolve);

}  // namespace

int main(int argc, char** argv) {
    benchratio::AtMost("WorldUpdates/10000", "PlainLoop/10000", 1.2, "Update dispatch, 10 000 components");
    benchratio::AtMost("WorldUpdates/100000", "PlainLoop/100000", 1.2, "Update dispatch, 100 000 components");
    benchratio::AtMost("WorldUpdates/10000", "PlainLoopOverComponents/10000", 1.2,
                       "Update dispatch against a plain loop over the same components, 10 000");
    benchratio::AtMost("WorldUpdates/100000", "PlainLoopOverComponents/100000", 1.2,
                       "Update dispatch against a plain loop over the same components, 100 000");
    benchratio::AtMost("IdleWorld", "PlainLoop/100000", 0.02, "frame of 100 000 components without Update");
    benchratio::AtMost("WaitingRoutines", "PlainLoop/100000", 0.02, "frame with 10 000 routines in Wait");
    benchratio::AtMost("RefResolve", "RawPointer", 3.0, "Ref resolution against a raw pointer");
    return benchratio::Main(argc, argv);
}
