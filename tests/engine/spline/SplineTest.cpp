/*
 * Checks how a spline turns control points into positions, directions and lengths in world space.
 * The parameterised test walks unevenly spaced curves and requires equal percentage steps to cover
 * equal distances; the fixture tests cover ends, loops, straight lines, edits, degenerate input
 * and Bezier point counts. Points, kind and closed are written straight to the component and
 * queried right away, so the spline has to notice a change by itself at the next query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/spline/Spline.h"

using namespace forge;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct CurveCase {
    const char* name;
    SplineKind kind;
    bool closed;
    std::vector<Vector3> points;
};

// Curved on purpose, with control points spaced very unevenly: a curve parameter would crowd
// samples on the short spans.
const CurveCase kCurves[] = {
    {"catmull-rom S bend", SplineKind::CatmullRom, false,
     {{0, 0, 0}, {2, 0, 3}, {0, 0, 30}, {-15, 0, 35}, {-16, 0, 36}, {-30, 0, 60}}},
    {"closed catmull-rom loop", SplineKind::CatmullRom, true, {{0, 0, 0}, {20, 0, 2}, {22, 0, 25}, {1, 0, 18}}},
    {"bezier with long and short handles", SplineKind::Bezier, false,
     {{0, 0, 0}, {0, 0, 20}, {5, 0, 21}, {10, 0, 20}, {15, 0, 19}, {30, 4, 0}, {30, 0, -10}}},
};

// Holds no state of its own; each entry of kCurves becomes a separate test with its own world.
class ArcLength : public ::testing::TestWithParam<CurveCase> {};

TEST_P(ArcLength, EqualPercentageStepsCoverEqualDistances) {
    World world;
    GameObject& road = world.CreateGameObject("Road");
    road.transform().SetPosition({3, 1, -2});
    // A move and a turn leave lengths alone, so the even spacing must hold in world space as it
    // does in the road's own.
    road.transform().SetRotation(AngleAxis(30, Vec3::up));
    auto& spline = road.AddComponent<Spline>();
    spline.kind = GetParam().kind;
    spline.closed = GetParam().closed;
    spline.points = GetParam().points;

    // The distance along the curve between consecutive percentages, measured with fine chords.
    constexpr int kSteps = 50, kFine = 40;
    std::vector<float> spans;
    float sum = 0;
    for (int i = 0; i < kSteps; ++i) {
        float d = 0;
        // Each step starts where the previous one ended, so the spans join without gaps and add up
        // to the whole curve.
        Vector3 prev = spline.EvaluatePosition(i / float(kSteps));
        for (int j = 1; j <= kFine; ++j) {
            // Chord 20 of 40 in step 10 ends at (10 + 0.5) / 50 = 0.21.
            Vector3 p = spline.EvaluatePosition((i + j / float(kFine)) / kSteps);
            d += Distance(prev, p);
            prev = p;
        }
        spans.push_back(d);
        sum += d;
    }
    // The spans are held against their own mean, so the spacing is judged apart from what Length()
    // answers.
    const float mean = sum / kSteps;
    for (int i = 0; i < kSteps; ++i) EXPECT_NEAR(spans[i], mean, 0.01f * mean) << "step " << i;
    EXPECT_NEAR(sum, spline.Length(), 0.005f * spline.Length());
}

INSTANTIATE_TEST_SUITE_P(Curves, ArcLength, ::testing::ValuesIn(kCurves),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest takes just letters, digits and underscores here, so
                             // "catmull-rom S bend" becomes catmull_rom_S_bend. The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& c : n) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

class Splines : public ::testing::Test {
protected:
    World world;
    GameObject& road = world.CreateGameObject("Road");
    Spline& spline = road.AddComponent<Spline>();
};

TEST_F(Splines, EndsArePinnedAndOutOfRangeClampsOrWraps) {
    spline.points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    ExpectNear(spline.EvaluatePosition(0), {0, 0, 0});
    ExpectNear(spline.EvaluatePosition(1), {10, 0, 10});
    // An open spline clamps, so -3 gives the start and 7 the end.
    ExpectNear(spline.EvaluatePosition(-3), {0, 0, 0});
    ExpectNear(spline.EvaluatePosition(7), {10, 0, 10});
    ExpectNear(spline.EvaluateTangent(0), {0, 0, 1}, 0.1f);
    ExpectNear(spline.EvaluateTangent(1), {1, 0, 0}, 0.1f);

    spline.closed = true;  // the loop runs back to the first point
    ExpectNear(spline.EvaluatePosition(1), {0, 0, 0});
    ExpectNear(spline.EvaluatePosition(1.25f), spline.EvaluatePosition(0.25f));
    // Wrapping counts upward from the start of the loop, so -0.25 becomes 0.75 and not 0.25.
    ExpectNear(spline.EvaluatePosition(-0.25f), spline.EvaluatePosition(0.75f));
}

TEST_F(Splines, AStraightLineHasItsExactLengthAndEvenPoints) {
    // The spans are 1, 8 and 1 long. A parameter shared equally among them would put 0.95 at 2.85,
    // which is 0.85 into the last span; by distance it is 9.5, halfway along it.
    spline.points = {{0, 0, 0}, {0, 0, 1}, {0, 0, 9}, {0, 0, 10}};
    EXPECT_NEAR(spline.Length(), 10, 1e-3f);
    ExpectNear(spline.EvaluatePosition(0.5f), {0, 0, 5});
    ExpectNear(spline.EvaluatePosition(0.95f), {0, 0, 9.5f});
    // The nearest point on the line is (0, 0, 7). Project() answers with a percentage, and 7 of 10
    // units is 0.7.
    EXPECT_NEAR(spline.Project({3, 0, 7}), 0.7f, 0.01f);
}

TEST_F(Splines, FollowsEditsToItsPointsAndItsObjectsPose) {
    spline.points = {{0, 0, 0}, {0, 0, 10}};
    const uint64_t before = spline.Revision();
    EXPECT_EQ(spline.Revision(), before);  // reading changes nothing

    spline.points.push_back({0, 0, 20});  // a straight write, as data and the overlay do
    EXPECT_NEAR(spline.Length(), 20, 1e-3f);
    const uint64_t edited = spline.Revision();
    EXPECT_GT(edited, before);

    // Doubling z stretches the world length from 20 to 40 although no point was edited, so the
    // object's pose has to raise the revision too.
    road.transform().SetLocalScale({1, 1, 2});
    EXPECT_NEAR(spline.Length(), 40, 1e-3f);
    EXPECT_GT(spline.Revision(), edited);
    ExpectNear(spline.EvaluatePosition(1), {0, 0, 40});
}

TEST_F(Splines, DegenerateInputsAnswerWithoutFailing) {
    road.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(spline.Length(), 0);
    // Without points the answer is the object's own position.
    ExpectNear(spline.EvaluatePosition(0.5f), {1, 2, 3});
    spline.points = {{5, 0, 0}};
    ExpectNear(spline.EvaluatePosition(0.5f), {6, 2, 3});
    // Two equal points give a curve of no length, where dividing by the length or normalising the
    // direction would yield NaN.
    spline.points = {{0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(spline.Length(), 0);
    EXPECT_TRUE(std::isfinite(spline.EvaluateTangent(0.5f).x));
    // NaN compares false with everything, so an ordinary range check lets it through.
    EXPECT_TRUE(std::isfinite(spline.EvaluatePosition(NAN).x));
}

TEST_F(Splines, ABezierPassesThroughItsAnchorsAndDropsAnIncompleteSegment) {
    spline.kind = SplineKind::Bezier;
    // Two full segments and two stray points.
    spline.points = {{0, 0, 0}, {0, 0, 3}, {0, 0, 7}, {0, 0, 10}, {0, 0, 13}, {0, 0, 17}, {0, 0, 20}, {5, 0, 20}, {9, 0, 20}};
    // Neighbouring segments share an anchor, so two segments use 3 * 2 + 1 = 7 points. The last
    // two of the nine are left over, and the curve ends at (0, 0, 20).
    EXPECT_EQ(spline.SegmentCount(), 2);
    ExpectNear(spline.EvaluatePosition(1), {0, 0, 20});
    EXPECT_NEAR(spline.Length(), 20, 1e-3f);
    EXPECT_TRUE(world.Logs().Contains("Spline Road: an open Bezier spline takes 3n + 1 points, got 9; the incomplete last segment is left out"));
    // Handles lying on their anchors still give a direction.
    spline.points = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}};
    // With a handle on its anchor the derivative at that end is zero, so the direction cannot come
    // from the derivative there.
    ExpectNear(spline.EvaluateTangent(0), {1, 0, 0}, 1e-2f);
    ExpectNear(spline.EvaluateTangent(1), {1, 0, 0}, 1e-2f);
}

}  // namespace
