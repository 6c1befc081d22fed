/*
 * Checks how a LineRenderer turns its points into a camera-facing strip of triangles. The fixture
 * supplies the view and an empty DrawList. A test sets points and widths on the line, calls
 * Collect, and reads the result back from the list's transparent items and shared vertex buffer.
 * Collect appends to the list, so a test that collects twice must clear it before using fixed
 * vertex indices.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine//core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"

using namespace forge;

namespace {

class Lines : public ::testing::Test {
protected:
    World world;
    LineRenderer& line = world.CreateGameObject("Line").AddComponent<LineRenderer>();
    ViewInfo view;  // a camera high above, looking down
    DrawList list;
    void SetUp() override {
        view.position = {0, 50, 0};
        view.forward = {0, -1, 0};
        view.up = {0, 0, 1};
        view.right = {1, 0, 0};
    }
};

TEST_F(Lines, PositionsCanBeCountedSetAndRead) {
    line.SetPositionCount(5);
    EXPECT_EQ(line.positionCount(), 5);
    line.SetPosition(4, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(4), Vector3(1, 2, 3));
    // Valid indices are 0 to 4 here. A write past the end doesn't grow the line, and a read past
    // the end gives the zero vector.
    line.SetPosition(7, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line.GetPosition(7), Vector3(0, 0, 0));
    line.SetPositionCount(2);
    EXPECT_EQ(line.positionCount(), 2);
    // A negative count is taken as zero.
    line.SetPositionCount(-1);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(Lines, TheStripHasTheLinesWidthAndFacesTheCamera) {
    line.SetPositions({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
    line.startWidth = 0.2f;
    line.endWidth = 0.6f;
    line.Collect(view, list);
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].vertexCount, 12u);  // two segments, two triangles each
    // First quad: corners 0 (start, one side) and 3 (start, other side).
    const auto& v = list.vertices;
    Vector3 across = v[5].position - v[0].position;
    EXPECT_NEAR(glm::length(across), 0.2f, 1e-5f);
    // Seen from above the strip lies flat: its sides run along the ground, across the line.
    EXPECT_NEAR(across.y, 0.0f, 1e-5f);
    // The first segment runs along x and the view looks down y, which leaves z as the axis for the
    // width.
    EXPECT_NEAR(across.x, 0.0f, 1e-5f);
    // The last point has the end width.
    Vector3 endAcross = v[8].position - v[7].position;
    // Vertices 6 to 11 form the second segment's quad, and 7 and 8 are the two corners at its far
    // end.
    EXPECT_NEAR(glm::length(endAcross), 0.6f, 1e-4f);
}

TEST_F(Lines, TextureCoordinatesStretchOrTileAlongTheLine) {
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    line.Collect(view, list);
    EXPECT_NEAR(list.vertices[1].uv.x, 0.25f, 1e-5f);  // 1 of 4 units
    EXPECT_NEAR(list.vertices[7].uv.x, 1.0f, 1e-5f);
    // Without this the second strip would land after the first, and vertex 7 would still hold the
    // stretched value 1.
    list.Clear();
    line.textureMode = LineTextureMode::Tile;
    line.Collect(view, list);
    // Tiling counts distance in world units, so u ends at the line's length, 1 + 3 = 4.
    EXPECT_NEAR(list.vertices[7].uv.x, 4.0f, 1e-5f);
}

TEST_F(Lines, TheMaterialsTextureOffsetSlidesThePattern) {
    line.SetPositions({{0, 0, 0}, {2, 0, 0}});
    line.material().mainTexture = TextureLibrary::Builtin("arrow");
    line.material().mainTextureOffset = {1.5f, 1};
    line.Collect(view, list);
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_NE(list.transparent[0].texture, nullptr);
    EXPECT_EQ(list.transparent[0].textureOffset, Vector2(1.5f, 1));
}

TEST_F(Lines, ALoopClosesTheOutlineAndLocalPointsFollowTheObject) {
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    line.loop = true;
    line.Collect(view, list);
    // Four points closed into a ring make four segments, at six vertices each.
    EXPECT_EQ(list.transparent[0].vertexCount, 24u);

    line.loop = false;
    line.useWorldSpace = false;
    line.transform().SetPosition({10, 0, 0});
    auto world = line.WorldPositions();
    EXPECT_EQ(world[2], Vector3(11, 0, 1));
    Bounds b = line.bounds();
    // The box is that of the points moved by the object: local x from 0 to 1 becomes 10 to 11.
    EXPECT_EQ(b.min(), Vector3(10, 0, 0));
    EXPECT_EQ(b.max(), Vector3(11, 0, 1));
}

TEST_F(Lines, FewerThanTwoPointsDrawNothing) {
    line.SetPositions({{1, 1, 1}});
    line.Collect(view, list);
    EXPECT_TRUE(list.transparent.empty());
    EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
