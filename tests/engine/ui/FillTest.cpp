/*
 * Checks fill amounts at two levels: the values held by images and sliders, and the polygons
 * ShapeBuilder cuts for a partly filled shape. The Fills tests need the UI world for their
 * components, and write values through setters or straight into reflected fields before reading
 * them back. The FillGeometry tests need no world: Fill packs the options, FilledPieces turns them
 * and kRect into polygons, and Area or Centroid reduces those to numbers that can be compared.
 * Positive y points up throughout, so a fill from the top has its centre at positive y.
 */
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "UiFixture.h"
#include "engine/ui/ShapeBuilder.h"
#include "engine/ui/Slider.h"

namespace uitest {
namespace {

using forge::FillMethod;
using forge::FillOrigin;
using forge::ImageShape;
using forge::PixelRect;
using forge::ShapeBuilder;
using forge::Vector2;

class Fills : public UiWorld {};

TEST_F(Fills, FillAmountStaysBetweenZeroAndOne) {
    auto& image = Widget("Timer", 0.5f, 0.5f, 0.2f, 0.2f).AddComponent<forge::Image>();
    // Finite values clamp to the nearer end, so 1.5 reads 1. NaN and infinity both read 0: a plain
    // clamp would turn infinity into a full image and could let NaN through.
    const std::pair<float, float> cases[] = {{-1, 0},  {0, 0},   {0.3f, 0.3f}, {1, 1},
                                             {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                                             {std::numeric_limits<float>::infinity(), 0}};
    for (auto [asked, got] : cases) {
        image.SetFillAmount(asked);
        EXPECT_FLOAT_EQ(image.fillAmount(), got) << asked;
    }
}

TEST_F(Fills, FillAmountWrittenByDataIsReadClamped) {
    // Loaders write reflected fields directly, past the setter.
    auto& image = Widget("Timer", 0.5f, 0.5f, 0.2f, 0.2f).AddComponent<forge::Image>();
    struct Writer : forge::EmptyFieldVisitor {
        void Float(const char* name, float& v) override {
            // Comparing as std::string matches the text of the name; == on two char pointers would
            // compare addresses.
            if (std::string(name) == "fillAmount") v = 1.5f;
        }
    } writer;
    // The visitor gets the field by reference, so 1.5 lands in it with no setter involved. The
    // getter therefore cannot rely on SetFillAmount having run.
    image.Type().reflect(image, writer);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(Fills, SliderValueStaysWithinItsBounds) {
    auto& slider = Widget("Progress", 0.5f, 0.9f, 0.8f, 0.03f).AddComponent<forge::Slider>();
    slider.SetMaxValue(10);
    slider.SetValue(12);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.SetValue(-3);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    slider.SetValue(7);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.7f);
    // Lowering the maximum below the value takes the value along (a level progress slider
    // whose range is set every frame).
    slider.SetMaxValue(5);
    EXPECT_FLOAT_EQ(slider.value(), 5);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1);
    // Minimum, maximum and value are now all 5, so value minus minimum over the range would be 0 /
    // 0.
    slider.SetMinValue(5);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0);  // no range: empty, not a division by zero
    slider.wholeNumbers = true;
    slider.SetMaxValue(9);
    // With a range of 5 to 9, 6.6 becomes 7: whole numbers round to the nearest, where truncation
    // would give 6.
    slider.SetValue(6.6f);
    EXPECT_FLOAT_EQ(slider.value(), 7);
}

TEST_F(Fills, SliderLoadedOutOfRangeIsClampedWhenItWakes) {
    // The object stays under construction while its fields are written, and FinishConstruction
    // ends that. Clamping has to wait until then, since value and maxValue may be visited in
    // either order and 40 can only be judged against 30 once both are in.
    forge::GameObject& g = world.CreateConstructing("Progress", &canvasObject->transform(), true);
    auto& slider = g.AddComponent<forge::Slider>();
    struct Writer : forge::EmptyFieldVisitor {
        void Float(const char* name, float& v) override {
            if (std::string(name) == "value") v = 40;
            if (std::string(name) == "maxValue") v = 30;
        }
    } writer;
    slider.Type().reflect(slider, writer);
    world.FinishConstruction(g);
    EXPECT_FLOAT_EQ(slider.value(), 30);
}

// ---- the filled geometry ------------------------------------------------------------------------

const PixelRect kRect{-50, -25, 100, 50};

ShapeBuilder::Options Fill(ImageShape shape, FillMethod method, FillOrigin origin, float amount,
                           bool clockwise = true) {
    ShapeBuilder::Options o;
    o.shape = shape;
    o.fillMethod = method;
    o.fillOrigin = origin;
    o.fillAmount = amount;
    o.fillClockwise = clockwise;
    return o;
}

// The area-weighted centre of a set of pieces.
Vector2 Centroid(const std::vector<forge::Polygon2>& pieces) {
    // Shoelace sums over all pieces together, so larger pieces weigh more. The centroid is the sum
    // over six times the area, which is three times twiceArea. For the triangle (0,0), (3,0),
    // (0,3) only the middle edge counts: cross is 9, sum is (27,27), and 27 / (3 * 9) gives (1,1).
    Vector2 sum{0, 0};
    float twiceArea = 0;
    for (const auto& p : pieces)
        for (size_t i = 0; i < p.size(); ++i) {
            Vector2 a = p[i], b = p[(i + 1) % p.size()];
            float cross = a.x * b.y - b.x * a.y;
            sum += (a + b) * cross;
            twiceArea += cross;
        }
    // With no pieces, or no area, the result is the origin instead of a division by zero.
    return twiceArea != 0 ? sum / (3 * twiceArea) : Vector2(0, 0);
}

TEST(FillGeometry, FilledAreaIsTheFillAmountOfTheWhole) {
    struct Case {
        ImageShape shape;
        FillMethod method;
        FillOrigin origin;
        float amount;
    };
    // A straight cut through a ring is sure to match the amount only at one half, by symmetry, so
    // the horizontal ring case uses 0.5. A rectangle can take any amount.
    const Case cases[] = {
        {ImageShape::Rectangle, FillMethod::Horizontal, FillOrigin::Left, 0.25f},
        {ImageShape::Rectangle, FillMethod::Vertical, FillOrigin::Top, 0.6f},
        {ImageShape::Ellipse, FillMethod::Radial, FillOrigin::Top, 0.5f},
        {ImageShape::Ellipse, FillMethod::Radial, FillOrigin::Bottom, 0.75f},
        {ImageShape::Ring, FillMethod::Radial, FillOrigin::Right, 0.3f},
        {ImageShape::Ring, FillMethod::Horizontal, FillOrigin::Right, 0.5f},
        {ImageShape::Ellipse, FillMethod::Radial, FillOrigin::Left, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << "/" << static_cast<int>(c.method) << "/"
                                        << c.amount);
        // The whole is built from the same shape with Simple, so it is a polygon too and most of
        // the error of approximating the curve cancels in the ratio.
        float whole = ShapeBuilder::Area(ShapeBuilder::FilledPieces(Fill(c.shape, FillMethod::Simple, c.origin, 1), kRect));
        float part = ShapeBuilder::Area(ShapeBuilder::FilledPieces(Fill(c.shape, c.method, c.origin, c.amount), kRect));
        // Stops here on an empty whole, because the ratio below divides by it.
        ASSERT_GT(whole, 0);
        // Plain rectangles, ellipses and rings: the share of the area is the fill amount, up to
        // the polygon standing in for the curve.
        EXPECT_NEAR(part / whole, c.amount, 0.01f);
    }
}

// Amount 0 must give an empty list, not pieces of zero area.
TEST(FillGeometry, NothingFilledGivesNoPieces) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial})
        EXPECT_TRUE(ShapeBuilder::FilledPieces(Fill(ImageShape::Ellipse, m, FillOrigin::Bottom, 0), kRect).empty());
    // Simple ignores the amount.
    EXPECT_FALSE(
        ShapeBuilder::FilledPieces(Fill(ImageShape::Ellipse, FillMethod::Simple, FillOrigin::Bottom, 0), kRect).empty());
}

TEST(FillGeometry, FillStartsAtItsOriginAndTurnsTheRightWay) {
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        Vector2 towards;  // where the filled part's centre lies, from the rect's centre
    };
    const Case cases[] = {
        {"from the left", FillMethod::Horizontal, FillOrigin::Left, true, {-1, 0}},
        {"from the right", FillMethod::Horizontal, FillOrigin::Right, true, {1, 0}},
        {"from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, {0, -1}},
        {"from the top", FillMethod::Vertical, FillOrigin::Top, true, {0, 1}},
        // A quarter from the top, clockwise, covers the upper right.
        {"radial top clockwise", FillMethod::Radial, FillOrigin::Top, true, {1, 1}},
        {"radial top counter-clockwise", FillMethod::Radial, FillOrigin::Top, false, {-1, 1}},
        {"radial bottom clockwise", FillMethod::Radial, FillOrigin::Bottom, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces =
            ShapeBuilder::FilledPieces(Fill(ImageShape::Ellipse, c.method, c.origin, 0.25f, c.clockwise), kRect);
        Vector2 centre = Centroid(pieces);
        // Each component of towards is -1, 0 or 1, so the product is the distance in the expected
        // direction: a centre at x = -20 with towards -1 gives 20 and passes, while +20 gives -20
        // and fails. Zero means the fill is symmetric about that axis.
        if (c.towards.x != 0) {
            EXPECT_GT(centre.x * c.towards.x, 5) << centre.x;
        } else {
            EXPECT_NEAR(centre.x, 0, 1e-2f);
        }
        if (c.towards.y != 0) {
            EXPECT_GT(centre.y * c.towards.y, 2) << centre.y;
        } else {
            EXPECT_NEAR(centre.y, 0, 1e-2f);
        }
    }
}

TEST(FillGeometry, PiecesAreConvexAndCounterClockwise) {
    // The painter hands each piece to an anti-aliased convex fill, which needs both.
    for (float amount : {0.1f, 0.49f, 0.5f, 0.51f, 0.9f}) {
        // Amounts just around one half matter most: past it the filled part's corner at the centre
        // exceeds 180 degrees, so a single polygon would no longer be convex and the fill has to
        // be split.
        auto pieces =
            ShapeBuilder::FilledPieces(Fill(ImageShape::Rectangle, FillMethod::Radial, FillOrigin::Left, amount), kRect);
        for (const auto& p : pieces) {
            ASSERT_GE(p.size(), 3u);
            for (size_t i = 0; i < p.size(); ++i) {
                Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
                // Cross product of two successive edges, positive for a left turn: (0,0), (1,0),
                // (1,1) gives 1. The indices wrap so the corners at the seam are tested too, and
                // the small negative tolerance admits collinear points with rounding error.
                float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
                EXPECT_GE(cross, -1e-2f) << "amount " << amount << " vertex " << i;
            }
        }
    }
}

TEST(FillGeometry, RoundedCornersStayInsideTheRect) {
    auto outline = ShapeBuilder::RoundedRect(kRect, 20, 6);
    for (const Vector2& p : outline) EXPECT_TRUE(kRect.Contains(p));
    // Rounding removes the corners: less area than the rect, more than the rect minus the
    // corner squares.
    float area = ShapeBuilder::Area(outline);
    EXPECT_LT(area, 100 * 50);
    // Each corner loses its 20 px square minus a quarter circle, about 86, so the exact shape has
    // an area near 4657. The further 50 allows for the straight segments cutting inside the arcs.
    EXPECT_GT(area, 100 * 50 - 4 * 20 * 20 * (1 - 3.14159f / 4) - 50);
}

}  // namespace
}  // namespace uitest
