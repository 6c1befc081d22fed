/*
 * Checks that a static pulse reaches the back end of whichever World is current, and that it does
 * nothing without a back end or a World.
 */
#include <gtest/gtest.h>

#include "engine/audio/Haptics.h"
#include "engine/core/World.h"

using namespace forge;

namespace {

class CountingHaptics : public HapticsBackend {
public:
    explicit CountingHaptics(int& count) : count(count) {}
    void Pulse() override { ++count; }
    // Refers to the test's own counter, so the count can be read after the World has destroyed
    // this object.
    int& count;
};

TEST(Haptics, PulsesReachTheCurrentWorldsBackEnd) {
    int first = 0, second = 0;
    World a;
    a.backends().haptics = std::make_unique<CountingHaptics>(first);
    Haptics::Pulse();
    Haptics::Pulse();
    {
        World b;  // current while it lives
        b.backends().haptics = std::make_unique<CountingHaptics>(second);
        Haptics::Pulse();
    }
    // a is current again, so first ends at 2 + 1 = 3.
    Haptics::Pulse();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 1);
}

TEST(Haptics, WithoutABackEndOrAWorldNothingHappens) {
    {
        World world;  // the null back end of a headless World
        Haptics::Pulse();
        world.backends().haptics.reset();
        Haptics::Pulse();
    }
    ASSERT_EQ(World::Current(), nullptr);
    Haptics::Pulse();
}

}  // namespace
