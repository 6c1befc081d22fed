/*
 * Steps an empty world three frames and expects a frame count of 3.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(WorldSmoke, Steps) {
    forge::World world;
    world.StepFrames(3);
    EXPECT_EQ(world.time().frameCount, 3u);
}
