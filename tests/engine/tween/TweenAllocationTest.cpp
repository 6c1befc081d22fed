// Counts heap allocations to show that running tweens cost none per frame: a frame with many
// live tweens allocates exactly as often as an empty frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {
// Constant-initialized, so it is ready even for allocations made by other static initializers
// before main.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

long AllocationsOver(forge::World& world, int frames) {
    long before = allocations.load();
    world.StepFrames(frames);
    return allocations.load() - before;
}

TEST(TweenAllocation, LiveTweensAllocateNothingPerFrame) {
    forge::World empty;
    empty.CreateGameObject("Nothing");
    // These frames run before counting starts, so first-frame allocations stay out of the
    // baseline; the busy world gets the same five.
    empty.StepFrames(5);
    long baseline = AllocationsOver(empty, 30);

    forge::World busy;
    int completions = 0;
    for (int i = 0; i < 300; ++i) {
        auto& o = busy.CreateGameObject("Box");
        auto& t = o.transform();
        float f = static_cast<float>(i);
        forge::Tween::LocalMove(t, {f, 1, 0}, 5.0f, forge::Ease::OutBack).SetId("Move").OnComplete([&] {
            ++completions;
        });
        forge::Tween::LocalRotate(t, forge::Vector3(0, 720, 0), 5.0f, forge::Ease::Linear, forge::RotateMode::Beyond360)
            .SetLoops(-1, forge::LoopType::Yoyo);
        forge::Tween::Scale(t, 2.0f, 0.5f).SetLoops(-1, forge::LoopType::Yoyo).SetDelay(0.1f * (i % 10));
    }
    busy.StepFrames(5);
    long withTweens = AllocationsOver(busy, 30);
    EXPECT_EQ(withTweens, baseline);
    // No move may finish during the 35 frames, or the measured load would shrink.
    EXPECT_EQ(completions, 0);
    // 300 objects with three tweens each, all still live after the measurement.
    EXPECT_EQ(forge::Tween::ActiveCount(), 900u);
}

}  // namespace
