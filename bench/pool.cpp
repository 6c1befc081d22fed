// A pooled hand-out of a 20-object soldier against making and destroying the same prefab.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Ratios.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/services/ObjectPooler.h"
#include "tests/support/TempContentDir.h"

namespace {

constexpr int kPerFrame = 16;

// A soldier of 20 objects, each with a renderer, in a content folder of the benchmark's own.
struct SoldierContent {
    forge::test::TempContentDir folder{"tapforge-bench-pool"};
    std::unique_ptr<forge::Content> content;
    SoldierContent() {
        std::ostringstream out;
        out << R"({"name": "Soldier", "tag": "Soldier", "components": [{"type": "MeshRenderer", "mesh": "Capsule"}], "children": [)";
        for (int i = 0; i < 19; ++i)
            out << (i ? "," : "") << R"({"name": "Part)" << i
                << R"(", "position": [0, 0.1, 0], "components": [{"type": "MeshRenderer", "mesh": "Cube"}]})";
        out << "]}";
        folder.Write("soldier.json", out.str());
        content = std::make_unique<forge::Content>(folder.Path());
    }
    ~SoldierContent() { content.reset(); }
    forge::PrefabRef Soldier() { return forge::PrefabRef(content->LoadTemplate("soldier.json").value); }
};

void PoolHandOut(benchmark::State& state) {
    SoldierContent c;
    forge::World world;
    forge::GameObject& g = world.CreateGameObject("Pooler");
    g.SetActive(false);
    auto& pooler = g.AddComponent<game::ObjectPooler>();
    game::Pool pool;
    pool.tag = "Soldier";
    pool.Template = c.Soldier();
    pool.size = 64;
    pool.StartT = game::StartingTime::OnCreate;
    pooler.Pools.push_back(pool);
    g.SetActive(true);
    forge::GameObject& squad = world.CreateGameObject("Squad");
    world.Step();
    float x = 0;
    // A frame's worth of hand-outs per iteration, so the frame's own cost weighs little.
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) {
            forge::GameObject* s = pooler.Instantiat("Soldier", {x, 0, 0}, forge::IdentityRotation(), &squad.transform());
            s->SetActive(false);  // the user releases it when done
            x += 0.01f;
        }
        world.Step();
    }
}

void InstantiateAndDestroy(benchmark::State& state) {
    SoldierContent c;
    forge::World world;
    forge::PrefabRef soldier = c.Soldier();
    forge::GameObject& squad = world.CreateGameObject("Squad");
    world.Step();
    float x = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) {
            forge::GameObject* s = soldier.Instantiate(world, {x, 0, 0}, forge::IdentityRotation(), &squad.transform());
            world.Destroy(*s);  // gone at the end of the frame
            x += 0.01f;
        }
        world.Step();
    }
}

// Repeated, so that the two sides' repetitions interleave and the ratio is taken between
// medians: a single run of each meets whatever load the machine has at that moment.
BENCHMARK(PoolHandOut)->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(InstantiateAndDestroy)->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The goal is the hand-out at least 20 times cheaper: at most 0.05 of the baseline.
    benchratio::AtMost("PoolHandOut/min_time:0.200/repeats:9", "InstantiateAndDestroy/min_time:0.200/repeats:9", 0.05, "pool hand-out against Instantiate + Destroy");
    return benchratio::Main(argc, argv);
}
