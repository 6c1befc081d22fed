/*
 * Checks that a strip mesh built along a spline lies on it in world space, is rebuilt when its
 * inputs change and reaches the draw list as a custom mesh, and that a positioner places an object
 * at a percentage of the spline. The fixture puts road and strip on separate objects at different
 * positions, so built vertices must pass through the strip object's transform before they are
 * compared with the spline's world-space answers. Vertices come in pairs, 2 * ring and 2 * ring +
 * 1, and n quads need n + 1 rings. Tests write component fields directly and then call BuiltMesh()
 * or Collect(), which bring the mesh up to date on demand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplinePositioner.h"

using namespace forge;

namespace {

// Compares each axis by itself, so a failure shows which one is off. The tolerance is absolute,
// not relative to the size of the vectors.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A curved road whose mesh hangs under an object of its own, placed elsewhere: the mesh is in
// that object's space.
class Road : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the world has to come first: the references
    // below point at objects and components created in it.
    World world;
    GameObject& roadObject = world.CreateGameObject("Road");
    Spline& spline = roadObject.AddComponent<Spline>();
    GameObject& stripObject = world.CreateGameObject("Strip");
    SplineMesh& strip = stripObject.AddComponent<SplineMesh>();

    void SetUp() override {
        // The points are local to the road object, while EvaluatePosition() answers in world
        // space.
        spline.points = {{0, 0, 0}, {0, 0, 20}, {15, 0, 35}, {30, 0, 35}};
        roadObject.transform().SetPosition({2, 0, 1});
        stripObject.transform().SetPosition({-4, 1, 3});
        strip.spline = spline;
        strip.width = 6;
        strip.segments = 40;
    }
    Vector3 ToWorld(const Vector3& local) const { return stripObject.transform().TransformPoint(local); }
    Vector3 RingCenter(size_t ring) const {
        // The midpoint is taken in the strip's space and then transformed. An affine transform
        // keeps midpoints, so the result is the same as averaging the two world positions.
        const Mesh& m = strip.BuiltMesh();
        return ToWorld((m.vertices[2 * ring].position + m.vertices[2 * ring + 1].position) * 0.5f);
    }
};

TEST_F(Road, AClipRangesStripStartsAndEndsOnItsPercentages) {
    strip.SetClipRange(0.25f, 0.75f);
    const Mesh& m = strip.BuiltMesh();
    ASSERT_EQ(m.vertices.size(), 2u * (20 + 1));  // half of 40 quads
    EXPECT_EQ(m.indices.size(), 20u * 6);
    const size_t last = m.vertices.size() / 2 - 1;
    ExpectNear(RingCenter(0), spline.EvaluatePosition(0.25f));
    ExpectNear(RingCenter(last), spline.EvaluatePosition(0.75f));
    // Ring 10 of 20 belongs at 0.25 + 0.5 * 10 / 20 = 0.5, which shows that the rings between the
    // ends are spread evenly by percentage.
    ExpectNear(RingCenter(10), spline.EvaluatePosition(0.5f));
    // Full width, straight across the direction of travel, on the ground.
    for (size_t ring : {size_t{0}, size_t{7}, last}) {
        Vector3 across = ToWorld(m.vertices[2 * ring + 1].position) - ToWorld(m.vertices[2 * ring].position);
        EXPECT_NEAR(glm::length(across), 6, 1e-3f);
        EXPECT_NEAR(across.y, 0, 1e-4f);
        // Ring 7 of 20 sits at 0.25 + 0.5 * 7 / 20 = 0.425. The float factor comes first, so the
        // division by last is not an integer one.
        EXPECT_NEAR(glm::dot(across, spline.EvaluateTangent(0.25f + 0.5f * ring / last)), 0, 1e-2f);
    }
    // v counts world units from the road's start, so the pattern stays put as the clip moves.
    const float length = spline.Length();
    EXPECT_NEAR(m.vertices[0].uv.y, 0.25f * length / strip.uvLength, 1e-3f);
    EXPECT_NEAR(m.vertices[2 * last].uv.y, 0.75f * length / strip.uvLength, 1e-3f);
    EXPECT_EQ(m.vertices[0].uv.x, 0);
    EXPECT_EQ(m.vertices[1].uv.x, 1);
}

TEST_F(Road, TheStripFacesUpFromEveryTriangle) {
    const Mesh& m = strip.BuiltMesh();
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        // A triangle without area would normalise to NaN, and NaN fails the comparison, so
        // degenerate triangles are caught here as well.
        ASSERT_GT(glm::normalize(glm::cross(b - a, c - a)).y, 0.99f) << "triangle " << i / 3;
    }
    for (const MeshVertex& v : m.vertices) EXPECT_GT(v.normal.y, 0.99f);
    // The point is in world space, so the bounds must be too. Left in the strip's space they would
    // lie around y = -1, because the strip object stands at y = 1.
    EXPECT_TRUE(strip.bounds().Contains(spline.EvaluatePosition(0.6f)));
}

TEST_F(Road, RebuildsOnlyWhenWhatItIsMadeFromChanges) {
    strip.BuiltMesh();
    // Taken after a first build, so it is the count of a strip that is already up to date.
    const uint64_t first = strip.BuildCount();
    strip.BuiltMesh();
    strip.SetClipRange(0, 1);  // the range it already has
    DrawList list;
    strip.Collect(ViewInfo{}, list);
    EXPECT_EQ(strip.BuildCount(), first);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on one strip: clipTo is already 0.5 when the clip start case runs, so
    // that case alters just the start. Both poses count as inputs because the vertices are the
    // road's world curve expressed in the strip object's space.
    const Change changes[] = {
        {"clip end", [&] { strip.clipTo = 0.5f; }},
        {"clip start", [&] { strip.SetClipRange(0.2f, 0.5f); }},
        {"width", [&] { strip.width = 3; }},
        {"a spline point", [&] { spline.points[1].x += 1; }},
        {"the spline's pose", [&] { roadObject.transform().Translate({0, 0, 1}); }},
        {"the strip's pose", [&] { stripObject.transform().Translate({1, 0, 0}); }},
    };
    uint64_t count = first;
    for (const Change& c : changes) {
        c.apply();
        strip.BuiltMesh();
        // The second call finds nothing new, so each change may raise the count by one and not by
        // two.
        strip.BuiltMesh();
        EXPECT_EQ(strip.BuildCount(), count + 1) << c.what;
        count = strip.BuildCount();
    }
}

TEST_F(Road, AnEmptyOrReversedRangeDrawsNothing) {
    strip.SetClipRange(0.6f, 0.6f);
    EXPECT_TRUE(strip.BuiltMesh().indices.empty());
    // The ends of a reversed range are not swapped. Collect() then adds no item at all, rather
    // than one with an empty mesh.
    strip.SetClipRange(0.8f, 0.3f);
    EXPECT_TRUE(strip.BuiltMesh().indices.empty());
    DrawList list;
    strip.Collect(ViewInfo{}, list);
    EXPECT_TRUE(list.opaque.empty());
    // Out-of-range ends are clamped: [-1, 2] is the whole road.
    strip.SetClipRange(-1, 2);
    EXPECT_EQ(strip.BuiltMesh().vertices.size(), 2u * 41);
    // A strip whose spline is gone draws nothing and does not fail.
    world.Destroy(roadObject);
    world.Step();
    // The mesh built just before had 41 rings, so an empty one here shows that losing the spline
    // also counts as a change.
    EXPECT_TRUE(strip.BuiltMesh().indices.empty());
}

TEST_F(Road, ItDrawsThroughTheMeshPathWithItsOwnMesh) {
    strip.color = Color(0.6f, 0.8f, 1, 1);
    DrawList list;
    strip.Collect(ViewInfo{}, list);
    ASSERT_EQ(list.opaque.size(), 1u);
    const DrawItem& item = list.opaque[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Mesh);
    // The item points at the strip's mesh instead of carrying a copy, so the pointer is good only
    // as long as that mesh lives.
    EXPECT_EQ(item.customMesh, &strip.BuiltMesh());
    EXPECT_TRUE(item.lit);
    // The vertices are in the strip object's space, so its matrix is the model matrix, not the
    // road's.
    EXPECT_EQ(item.model, stripObject.transform().localToWorldMatrix());
    // Copied out before Clear(), because item refers to an element of the list that is gone
    // afterwards.
    const uint64_t revision = item.customMeshRevision;
    strip.clipFrom = 0.5f;
    list.Clear();
    strip.Collect(ViewInfo{}, list);
    EXPECT_NE(list.opaque[0].customMeshRevision, revision);  // the GPU copy is refreshed
    // See-through roads are blended like any other mesh.
    strip.color.a = 0.5f;
    list.Clear();
    strip.Collect(ViewInfo{}, list);
    EXPECT_TRUE(list.opaque.empty());
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_NE(list.transparent[0].customMesh, nullptr);
}

// The positioner at the start, the middle and the end, facing along the road.
TEST_F(Road, APositionerSitsOnTheRoadFacingAlongIt) {
    GameObject& marker = world.CreateGameObject("Marker");
    auto& positioner = marker.AddComponent<SplinePositioner>();
    positioner.spline = spline;
    for (float p : {0.0f, 0.5f, 1.0f}) {
        // The setter places the marker at once: no world step runs before the reads below.
        positioner.SetPercentage(p);
        ExpectNear(marker.transform().position(), spline.EvaluatePosition(p));
        ExpectNear(marker.transform().forward(), spline.EvaluateTangent(p), 1e-3f);
        ExpectNear(marker.transform().up(), {0, 1, 0}, 1e-3f);
    }
    // The loop ended at 1, so the marker stands on the last point: (30, 0, 35) plus the road's
    // position (2, 0, 1).
    ExpectNear(marker.transform().position(), Vector3(32, 0, 36));
}

TEST_F(Road, APositionerFollowsAWrittenPercentageAndAMovedRoadAfterTheUpdates) {
    GameObject& marker = world.CreateGameObject("Marker");
    auto& positioner = marker.AddComponent<SplinePositioner>();
    positioner.spline = spline;
    // Unlike SetPercentage(), a write to the field needs a world step before the marker is read.
    positioner.percentage = 0.3f;
    world.Step();
    ExpectNear(marker.transform().position(), spline.EvaluatePosition(0.3f));
    roadObject.transform().Translate({0, 2, 0});
    world.Step();
    ExpectNear(marker.transform().position(), spline.EvaluatePosition(0.3f));
    // The road is flat at y = 0 and was lifted by 2. This ties the result to a number that does
    // not come from the spline.
    EXPECT_NEAR(marker.transform().position().y, 2, 1e-4f);

    // Without a spline of its own it uses its parent's, and leaves its rotation alone if told.
    GameObject& child = world.CreateGameObject("Flag", &roadObject.transform());
    auto& onParent = child.AddComponent<SplinePositioner>();
    onParent.applyRotation = false;
    onParent.SetPercentage(1);
    ExpectNear(child.transform().position(), spline.EvaluatePosition(1));
    // The road arrives at its end heading along +x, so a forward of +z shows that the rotation was
    // left alone.
    ExpectNear(child.transform().forward(), {0, 0, 1});
}

}  // namespace

namespace {

// The strip comes out the same in world space however the road and the strip's object are
// placed (each placement takes its own shortcut through the spaces).
TEST(SplineMeshPlacement, TheStripLiesOnTheRoadWhereverEitherObjectIs) {
    struct Case {
        const char* name;
        Vector3 roadAt, stripAt;
        float roadTurn, stripTurn;
    };
    const Case cases[] = {
        {"both unmoved", {0, 0, 0}, {0, 0, 0}, 0, 0},
        {"road placed and turned", {5, 1, -3}, {0, 0, 0}, 40, 0},
        {"both placed and turned", {5, 1, -3}, {-2, 0, 7}, 40, -70},
    };
    for (const Case& c : cases) {
        World world;
        GameObject& road = world.CreateGameObject("Road");
        road.transform().SetPositionAndRotation(c.roadAt, AngleAxis(c.roadTurn, Vec3::up));
        auto& spline = road.AddComponent<Spline>();
        spline.points = {{0, 0, 0}, {4, 0, 10}, {-4, 0, 20}, {0, 0, 30}};
        GameObject& stripObject = world.CreateGameObject("Strip");
        stripObject.transform().SetPositionAndRotation(c.stripAt, AngleAxis(c.stripTurn, Vec3::up));
        auto& strip = stripObject.AddComponent<SplineMesh>();
        strip.spline = spline;
        strip.width = 2;
        strip.segments = 10;
        const Mesh& m = strip.BuiltMesh();
        // Ten quads have 11 rings of two vertices. The check stops the test on another count,
        // since the loop below reads up to vertex 21.
        ASSERT_EQ(m.vertices.size(), 22u) << c.name;
        for (size_t ring = 0; ring <= 10; ++ring) {
            const Vector3 l = stripObject.transform().TransformPoint(m.vertices[2 * ring].position);
            const Vector3 r = stripObject.transform().TransformPoint(m.vertices[2 * ring + 1].position);
            // With no clip set, ring 3 of 10 belongs at percentage 0.3.
            const Vector3 centre = spline.EvaluatePosition(ring / 10.0f);
            EXPECT_LT(Distance((l + r) * 0.5f, centre), 1e-3f) << c.name << " ring " << ring;
            EXPECT_NEAR(Distance(l, r), 2, 1e-3f) << c.name;
            // A normal is a direction, so it takes the object's turn but not its position.
            EXPECT_GT(stripObject.transform().TransformDirection(m.vertices[2 * ring].normal).y, 0.99f) << c.name;
        }
    }
}

}  // namespace
