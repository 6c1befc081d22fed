// Rebuilding a 200-segment road strip each frame (its clip range moves every frame, as the
// squad road's boundary does) against a plain loop that evaluates the same curve and writes the
// same vertices and indices into buffers it keeps.
#include <benchmark/benchmark.h>

#include <vector>

#include "Ratios.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"

namespace {

constexpr int kSegments = 200;

struct RoadScene {
    forge::World world;
    forge::Spline* spline = nullptr;
    // moved: the road object is placed and turned in the level, so points are carried into
    // world space (the strip object stays unmoved).
    explicit RoadScene(bool moved = false) {
        forge::GameObject& road = world.CreateGameObject("Road");
        if (moved) road.transform().SetPositionAndRotation({3, 0, 40}, forge::AngleAxis(30, {0, 1, 0}));
        spline = &road.AddComponent<forge::Spline>();
        spline->points = {{0, 0, 0}, {7, 0, 14}, {-7, 0, 28}, {6, 0, 42}, {0, 0, 58}, {-10, 0, 80}, {0, 0, 100}};
    }
};

void SplineMeshRebuild(benchmark::State& state) {
    RoadScene scene(state.range(0) != 0);
    forge::GameObject& strip = scene.world.CreateGameObject("Strip");
    auto& mesh = strip.AddComponent<forge::SplineMesh>();
    mesh.spline = *scene.spline;
    mesh.segments = kSegments;
    mesh.width = 7;
    bool flip = false;
    for (auto _ : state) {
        // Two ends that both give the full 200 quads, so every read rebuilds.
        mesh.SetClipRange(0, flip ? 1.0f : 0.9999f);
        flip = !flip;
        benchmark::DoNotOptimize(mesh.BuiltMesh().vertices.data());
    }
    if (mesh.BuiltMesh().vertices.size() != 2 * (kSegments + 1)) state.SkipWithError("unexpected strip size");
}

void PlainVertexLoop(benchmark::State& state) {
    const bool moved = state.range(0) != 0;
    RoadScene scene(moved);
    const forge::Spline& spline = *scene.spline;
    std::vector<forge::MeshVertex> vertices(2 * (kSegments + 1));
    std::vector<uint32_t> indices(6 * kSegments);
    const float half = 3.5f;
    const float length = spline.Length();
    bool flip = false;
    for (auto _ : state) {
        const float to = flip ? 1.0f : 0.9999f;
        flip = !flip;
        for (int i = 0; i <= kSegments; ++i) {
            const float p = to * static_cast<float>(i) / kSegments;
            forge::Vector3 c, t;
            if (moved)
                spline.Evaluate(p, c, t);
            else
                spline.EvaluateLocal(p, c, t);  // the road lies unmoved: its own space is the world
            const forge::Vector3 side = glm::normalize(glm::cross(forge::Vector3(0, 1, 0), t));
            const forge::Vector3 n = glm::cross(t, side);
            vertices[2 * i] = {c - side * half, n, {0, p * length / 4}};
            vertices[2 * i + 1] = {c + side * half, n, {1, p * length / 4}};
        }
        for (uint32_t i = 0; i < kSegments; ++i) {
            const uint32_t l0 = 2 * i;
            uint32_t* idx = &indices[6 * i];
            idx[0] = l0, idx[1] = l0 + 2, idx[2] = l0 + 1, idx[3] = l0 + 1, idx[4] = l0 + 2, idx[5] = l0 + 3;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}

BENCHMARK(SplineMeshRebuild)->Arg(0)->Arg(1);
BENCHMARK(PlainVertexLoop)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    benchratio::AtMost("SplineMeshRebuild/0", "PlainVertexLoop/0", 1.3, "SplineMesh rebuild of a 200-segment road against a plain loop");
    benchratio::AtMost("SplineMeshRebuild/1", "PlainVertexLoop/1", 1.3, "the same for a road placed and turned in the level");
    return benchratio::Main(argc, argv);
}
