/*
 * Pulses a rumble back end twice on a machine without a device and checks that the world's log
 * explains it once, not once for each pulse.
 */
#include <gtest/gtest.h>

#include "engine/audio/Haptics.h"
#include "engine/core/World.h"
#include "engine/platform/SdlHaptics.h"

using namespace forge;

namespace {

TEST(Haptics, SdlBackEndWithoutADeviceSaysSoOnce) {
    World world;
    auto sdl = std::make_unique<SdlHaptics>();
    if (sdl->HasDevice()) GTEST_SKIP() << "this machine has a rumble device";
    world.backends().haptics = std::move(sdl);
    Haptics::Pulse();
    Haptics::Pulse();
    EXPECT_EQ(world.Logs().Count("haptics: no rumble device; haptic pulses do nothing"), 1u);
}

}  // namespace
