// The road demo scene loads and its boundary sweeps: the two strips meet at the marker.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/data/SceneLoader.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"

namespace {

TEST(SplineDemo, TheTwoStripsMeetAtTheMarkerAsTheBoundarySweeps) {
    forge::Content content(FORGE_CONTENT_DIR);
    forge::World world;
    forge::LoadedScene scene = forge::LoadScene(world, content, "scenes/spline");
    ASSERT_TRUE(scene) << scene.error;
    auto* taken = world.Find("Road/Taken")->GetComponent<forge::SplineMesh>();
    auto* enemy = world.Find("Road/Enemy")->GetComponent<forge::SplineMesh>();
    auto* marker = world.Find("Road/Boundary")->GetComponent<forge::SplinePositioner>();
    const auto* spline = world.Find("Road")->GetComponent<forge::Spline>();
    ASSERT_TRUE(taken && enemy && marker && spline);
    // Starts below 0, so the first pass through the loop has a lower value to compare with.
    float previous = -1;
    for (int second = 0; second < 3; ++second) {
        world.StepSeconds(1);
        EXPECT_EQ(taken->clipFrom, 0);
        // Compared exactly, not within a tolerance: both strips and the marker must carry the same
        // float, or a gap or overlap could open at the boundary.
        EXPECT_EQ(taken->clipTo, enemy->clipFrom);
        EXPECT_EQ(marker->percentage, taken->clipTo);
        EXPECT_GT(taken->clipTo, previous);
        previous = taken->clipTo;
        // The marker's percentage could be right while its transform stays behind, so its world
        // position is checked against the spline too, with a small allowance for rounding.
        const forge::Vector3 at = spline->EvaluatePosition(taken->clipTo);
        EXPECT_LT(forge::Distance(marker->transform().position(), at), 1e-3f);
        // A clip range alone draws nothing; the strip must also have triangles.
        EXPECT_FALSE(taken->BuiltMesh().indices.empty());
    }
}

}  // namespace
