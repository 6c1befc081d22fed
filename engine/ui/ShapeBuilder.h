#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"

namespace forge {

using Polygon2 = std::vector<Vector2>;

// The geometry of an Image in its own local units: the outline of its shape and the part of it
// that fillAmount leaves, as convex pieces (corners counter-clockwise, y up). Kept apart from
// the drawing so fills can be checked headless by area.
class ShapeBuilder {
public:
    struct Options {
        ImageShape shape = ImageShape::Rectangle;
        float cornerRadius = 0;     // fraction of the shorter side
        float ringThickness = 0.25f;
        FillMethod fillMethod = FillMethod::Simple;
        FillOrigin fillOrigin = FillOrigin::Bottom;
        bool fillClockwise = true;
        float fillAmount = 1;
        float pixelsPerUnit = 1;    // how large one unit is on screen: sets the curve detail
    };
    static Options From(const Image& image, float pixelsPerUnit);

    // The whole outline of a Rectangle (rounded) or Ellipse; for a Ring, its outer edge.
    static Polygon2 Outline(const Options& o, const PixelRect& rect);
    // The filled region as convex pieces; empty when nothing is filled.
    static std::vector<Polygon2> FilledPieces(const Options& o, const PixelRect& rect);

    // Building blocks, public for the painter and the tests.
    static Polygon2 RoundedRect(const PixelRect& rect, float radius, int segmentsPerCorner);
    static Polygon2 Ellipse(const PixelRect& rect, int segments);
    // The part of a convex polygon where dot(p, normal) <= offset.
    static Polygon2 ClipHalfPlane(const Polygon2& polygon, Vector2 normal, float offset);
    // The part of a polygon star-shaped around `center` between angle `start` and
    // `start + sweep` (radians, counter-clockwise positive; negative sweeps turn clockwise), as
    // convex pieces of at most half a turn each.
    static std::vector<Polygon2> Sector(const Polygon2& outline, Vector2 center, float start, float sweep);
    static float Area(const Polygon2& polygon);
    static float Area(const std::vector<Polygon2>& pieces);
    // Radians at which a radial fill starts for each origin.
    static float StartAngle(FillOrigin origin);
    static int CurveSegments(float radiusInPixels, int minimum, int maximum);
};

}  // namespace forge
