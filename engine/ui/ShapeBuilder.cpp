/*
 * Turns an Image's shape and fill settings into polygons in the rect's own units. From copies the
 * settings, Outline makes a rounded rect or an ellipse, and FilledPieces returns it whole, cut by
 * a half plane or split into sectors; a ring becomes a row of quads instead. Points run
 * counter-clockwise with y up, which the signed Area counts as positive, and clockwise fills swap
 * their angles to keep it so. pixelsPerUnit affects how finely curves are divided, not their size.
 */
#include "engine/ui/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace forge {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Where the ray from `c` at angle `a` leaves a polygon that is star-shaped around `c`.
Vector2 RayExit(const Polygon2& poly, Vector2 c, float a) {
    Vector2 d{std::cos(a), std::sin(a)};
    float best = 0;
    bool found = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        Vector2 e = q - p;
        // Solves c + d·t = p + e·u with cross products; a denominator near zero means the edge is
        // parallel to the ray. From the centre of a square spanning -1 to 1 at angle 0, the right
        // edge gives t = 1 and u = 0.5, so the exit is (1, 0).
        float denom = d.x * e.y - d.y * e.x;
        if (std::abs(denom) < 1e-12f) continue;
        Vector2 w = p - c;
        float t = (w.x * e.y - w.y * e.x) / denom;  // along the ray
        float u = (w.x * d.y - w.y * d.x) / denom;  // along the edge
        // The slack on u lets a ray through a corner hit an edge despite rounding. Of several hits
        // the farthest counts; with none, the result is c itself.
        if (t >= 0 && u >= -1e-5f && u <= 1 + 1e-5f && (!found || t > best)) {
            best = t;
            found = true;
        }
    }
    return c + d * best;
}

float WrapPositive(float a) {
    // fmod keeps the sign of its input, so -π/2 stays negative and needs a full turn added to
    // become 3π/2.
    float t = std::fmod(a, 2 * kPi);
    return t < 0 ? t + 2 * kPi : t;
}
}  // namespace

ShapeBuilder::Options ShapeBuilder::From(const Image& image, float pixelsPerUnit) {
    Options o;
    o.shape = image.shape;
    o.cornerRadius = image.cornerRadius;
    o.ringThickness = image.ringThickness;
    o.fillMethod = image.fillMethod;
    o.fillOrigin = image.fillOrigin;
    o.fillClockwise = image.fillClockwise;
    // Read through the accessor, which clamps the raw field.
    o.fillAmount = image.fillAmount();
    o.pixelsPerUnit = pixelsPerUnit;
    return o;
}

int ShapeBuilder::CurveSegments(float radiusInPixels, int minimum, int maximum) {
    // About one segment per four pixels of arc keeps curves smooth without wasting vertices.
    int n = static_cast<int>(std::ceil(radiusInPixels * 2 * kPi / 4));
    // The count is for a full circle: a radius of 50 pixels has 314 pixels of arc and gives 79
    // segments before the limits.
    return std::clamp(n, minimum, maximum);
}

Polygon2 ShapeBuilder::RoundedRect(const PixelRect& r, float radius, int segmentsPerCorner) {
    // The rect's sides must not be negative, since std::clamp needs an upper bound no lower than
    // 0.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0 || segmentsPerCorner < 1)
        return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    Polygon2 out;
    out.reserve(static_cast<size_t>(4 * (segmentsPerCorner + 1)));
    const Vector2 centers[4] = {{r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius}};
    // Corners counter-clockwise from the bottom-right one, each a quarter turn.
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
    // Both ends of each quarter turn are included, giving segmentsPerCorner + 1 points per corner.
    // The straight sides are the gaps between one corner's last point and the next one's first.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            float a = starts[c] + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
            out.push_back(centers[c] + radius * Vector2(std::cos(a), std::sin(a)));
        }
    return out;
}

Polygon2 ShapeBuilder::Ellipse(const PixelRect& r, int segments) {
    segments = std::max(segments, 3);
    Polygon2 out;
    out.reserve(static_cast<size_t>(segments));
    Vector2 c = r.center();
    Vector2 radius{r.width * 0.5f, r.height * 0.5f};
    // Stops short of the full turn, so the first point is not repeated; users of the polygon close
    // it themselves.
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(c + radius * Vector2(std::cos(a), std::sin(a)));
    }
    return out;
}

// Keeps the side where dot(point, normal) is at most offset. To keep the other side, negate both.
Polygon2 ShapeBuilder::ClipHalfPlane(const Polygon2& poly, Vector2 normal, float offset) {
    Polygon2 out;
    if (poly.empty()) return out;
    out.reserve(poly.size() + 2);
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        float dp = glm::dot(p, normal) - offset, dq = glm::dot(q, normal) - offset;
        if (dp <= 0) out.push_back(p);
        // On an edge from x = 0 to 10 cut at 4, dp is -4 and dq is 6, so the new point lies 0.4
        // along. The strict signs keep a corner exactly on the line from being added twice.
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    // What is left is a point or a line with no area, and callers test for empty.
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<Polygon2> ShapeBuilder::Sector(const Polygon2& outline, Vector2 center, float start, float sweep) {
    std::vector<Polygon2> pieces;
    if (outline.size() < 3 || std::abs(sweep) < 1e-6f) return pieces;
    sweep = std::clamp(sweep, -2 * kPi, 2 * kPi);
    // Pieces of at most half a turn stay convex when the outline is. A sweep of 270° makes two
    // pieces of 135°; the small subtraction keeps rounding from splitting an exact half turn.
    int count = static_cast<int>(std::ceil(std::abs(sweep) / kPi - 1e-6f));
    count = std::max(count, 1);
    float step = sweep / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        // Work counter-clockwise from the piece's lower angle.
        float a0 = start + step * static_cast<float>(k);
        float a1 = a0 + step;
        if (a1 < a0) std::swap(a0, a1);
        Polygon2 piece{center, RayExit(outline, center, a0)};
        std::vector<std::pair<float, Vector2>> inside;
        for (const Vector2& v : outline) {
            Vector2 d = v - center;
            if (glm::dot(d, d) < 1e-12f) continue;
            // Measuring from a0 rather than from atan2's own zero keeps the order right where
            // angles jump from π to -π.
            float rel = WrapPositive(std::atan2(d.y, d.x) - a0);
            // Corners on the two boundary rays are left out, as RayExit already supplies those
            // points.
            if (rel > 1e-5f && rel < (a1 - a0) - 1e-5f) inside.push_back({rel, v});
        }
        // The outline may begin in the middle of the sector, so its corners can arrive out of
        // angular order.
        std::sort(inside.begin(), inside.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [rel, v] : inside) piece.push_back(v);
        piece.push_back(RayExit(outline, center, a1));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

float ShapeBuilder::Area(const Polygon2& p) {
    float twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        // Shoelace sum: a unit square listed counter-clockwise adds up to 2 and gives 1, listed
        // clockwise it gives -1.
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

float ShapeBuilder::Area(const std::vector<Polygon2>& pieces) {
    float total = 0;
    // Overlapping pieces count twice, and pieces of opposite winding cancel out.
    for (const Polygon2& p : pieces) total += Area(p);
    return total;
}

float ShapeBuilder::StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom: return -kPi / 2;
        case FillOrigin::Right: return 0;
        case FillOrigin::Top: return kPi / 2;
        case FillOrigin::Left: return kPi;
    }
    return -kPi / 2;
}

Polygon2 ShapeBuilder::Outline(const Options& o, const PixelRect& r) {
    float pixelsPerUnit = std::max(o.pixelsPerUnit, 1e-3f);
    if (o.shape == ImageShape::Rectangle) {
        float radius = std::clamp(o.cornerRadius, 0.0f, 0.5f) * std::min(r.width, r.height);
        // CurveSegments counts a full circle, hence the division: a 20 pixel radius gives 32, so 8
        // per corner.
        int segments = CurveSegments(radius * pixelsPerUnit, 2, 64) / 4;
        return RoundedRect(r, radius, std::max(segments, 2));
    }
    float radius = std::max(r.width, r.height) * 0.5f * pixelsPerUnit;
    return Ellipse(r, CurveSegments(radius, 24, 160));
}

std::vector<Polygon2> ShapeBuilder::FilledPieces(const Options& o, const PixelRect& r) {
    std::vector<Polygon2> pieces;
    float amount = std::clamp(o.fillAmount, 0.0f, 1.0f);
    if (r.width <= 0 || r.height <= 0) return pieces;
    // Simple ignores the amount, so it shows the whole shape even at 0. A full radial fill also
    // takes the plain outline and skips Sector.
    bool full = o.fillMethod == FillMethod::Simple || amount >= 1.0f;
    if (!full && amount <= 0.0f) return pieces;

    // Which side of the rect a linear fill keeps.
    auto clipLinear = [&](const Polygon2& poly) -> Polygon2 {
        if (o.fillMethod == FillMethod::Horizontal) {
            bool fromLeft = o.fillOrigin == FillOrigin::Left || o.fillOrigin == FillOrigin::Bottom;
            // A fill from the right keeps large x, so normal and offset are both negated. For a
            // rect from x = 0 to 200 at 0.25, Left keeps x up to 50 and Right keeps x from 150.
            return fromLeft ? ClipHalfPlane(poly, {1, 0}, r.x + r.width * amount)
                            : ClipHalfPlane(poly, {-1, 0}, -(r.x + r.width * (1 - amount)));
        }
        bool fromBottom = o.fillOrigin == FillOrigin::Bottom || o.fillOrigin == FillOrigin::Left;
        return fromBottom ? ClipHalfPlane(poly, {0, 1}, r.y + r.height * amount)
                          : ClipHalfPlane(poly, {0, -1}, -(r.y + r.height * (1 - amount)));
    };
    // Angles grow counter-clockwise, so a clockwise sweep is negative: 0.25 from Top runs from 90°
    // down to 0°, the upper right quarter.
    float sweep = 2 * kPi * amount * (o.fillClockwise ? -1.0f : 1.0f);
    float start = StartAngle(o.fillOrigin);

    if (o.shape != ImageShape::Ring) {
        Polygon2 outline = Outline(o, r);
        if (full) {
            pieces.push_back(std::move(outline));
        } else if (o.fillMethod == FillMethod::Radial) {
            pieces = Sector(outline, r.center(), start, sweep);
        } else if (Polygon2 clipped = clipLinear(outline); !clipped.empty()) {
            pieces.push_back(std::move(clipped));
        }
        return pieces;
    }

    // A ring: quads between the outer and inner edge, sampled at the same angles.
    float thickness = std::clamp(o.ringThickness, 0.01f, 1.0f);
    Vector2 c = r.center();
    Vector2 outer{r.width * 0.5f, r.height * 0.5f};
    // The hole scales with both axes, so an oval ring is thinner along its short side. A thickness
    // of 1 shrinks the hole to the centre point and fills the ellipse.
    Vector2 inner = outer * (1 - thickness);
    float radiusPx = std::max(outer.x, outer.y) * std::max(o.pixelsPerUnit, 1e-3f);
    bool radial = !full && o.fillMethod == FillMethod::Radial;
    float from = radial ? start : 0;
    float span = radial ? sweep : 2 * kPi;
    // Segments follow the share of the circle shown: 158 for a full ring of radius 100 pixels, 40
    // for a quarter of it.
    int segments = std::max(2, static_cast<int>(std::ceil(CurveSegments(radiusPx, 24, 160) * std::abs(span) / (2 * kPi))));
    for (int i = 0; i < segments; ++i) {
        float a0 = from + span * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = from + span * static_cast<float>(i + 1) / static_cast<float>(segments);
        // Without the swap, a clockwise fill would wind its quads the other way.
        if (a1 < a0) std::swap(a0, a1);
        Vector2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        Polygon2 quad{c + inner * d0, c + outer * d0, c + outer * d1, c + inner * d1};
        // A linear fill cuts each quad by itself; those wholly outside come back empty and are
        // dropped.
        if (!full && !radial) quad = clipLinear(quad);
        if (!quad.empty()) pieces.push_back(std::move(quad));
    }
    return pieces;
}

}  // namespace forge
