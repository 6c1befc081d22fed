// The opaque pass is laid out by material state; the order must be that of a stable sort by
// state (each state's meshes in list order), however many states a frame has.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "engine/render/DrawBatcher.h"
#include "engine/render/Texture.h"

using namespace forge;

namespace {

auto State(const DrawItem& i) {
    return std::make_tuple(i.customMesh ? i.customMeshId + 1 : 0, static_cast<int>(i.mesh), i.lit, i.texture,
                           i.textureOffset.x, i.textureOffset.y, i.textureScale.x, i.textureScale.y);
}

TEST(DrawBatcherOrder, OpaqueMeshesComeStateByStateInListOrderForFewAndManyStates) {
    Texture stripes("stripes", 2, 2), dots("dots", 2, 2);
    const Texture* textures[] = {nullptr, &stripes, &dots};
    struct Case {
        const char* name;
        int offsets;  // distinct texture offsets: with meshes, lighting and textures, the states
    };
    const Case cases[] = {{"a handful of states", 1}, {"more states than the counting pass takes", 4}};
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        DrawList list;
        for (int i = 0; i < 3000; ++i) {
            DrawItem d;
            d.mesh = static_cast<MeshKind>(rng() % 4);
            d.lit = rng() % 5 != 0;
            d.texture = textures[rng() % 3];
            d.textureOffset = {0.25f * static_cast<float>(rng() % c.offsets), 0};
            d.model[3] = Vector4(static_cast<float>(i), 0, 0, 1);  // the item's place in the list
            list.opaque.push_back(d);
        }
        std::vector<uint32_t> expected(list.opaque.size());
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](uint32_t a, uint32_t b) { return State(list.opaque[a]) < State(list.opaque[b]); });
        DrawBatcher batcher;
        batcher.Build(list);
        std::vector<uint32_t> drawn;
        for (const MeshInstance& m : batcher.Instances()) drawn.push_back(static_cast<uint32_t>(m.model[3].x));
        EXPECT_EQ(drawn, expected) << c.name;
        // Each batch is one state.
        for (const DrawBatch& b : batcher.Batches())
            for (uint32_t k = b.first + 1; k < b.first + b.count; ++k)
                EXPECT_EQ(State(list.opaque[drawn[k]]), State(list.opaque[drawn[b.first]])) << c.name;
    }
}

}  // namespace
