#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace forge {

enum class SplineKind { CatmullRom, Bezier };
FORGE_ENUM(SplineKind, CatmullRom, Bezier)

// A curve through control points in the object's space, read by fraction of its length: a
// percentage of 0.5 is the point half-way along the road, however unevenly the points are
// spaced. In data:
//     { "type": "Spline", "kind": "CatmullRom", "closed": false,
//       "points": [[0, 0, 0], [0, 0, 20], [10, 0, 40]] }
// CatmullRom passes through every point (centripetal, so uneven spacing neither overshoots nor
// loops). Bezier reads the points as anchor, out-handle,
// in-handle, anchor, ... (3n + 1 points for n segments, 3n when closed, where the last
// segment runs back to the first anchor); an incomplete last segment is left out and logged.
//
// Queries answer in world space. The length table behind them is rebuilt on the first query
// after the points or the object's pose change, so data, the overlay and code may all edit
// `points` directly.
class Spline : public Component {
public:
    SplineKind kind = SplineKind::CatmullRom;
    std::vector<Vector3> points;
    bool closed = false;
    // Samples per segment in the length table: more makes percentages more even on tight bends.
    int samplesPerSegment = 64;

    // Length along the curve, world units.
    float Length() const;
    // The point and the unit direction of travel at `percentage` of the length (clamped to
    // [0, 1] on an open spline, wrapped on a closed one).
    Vector3 EvaluatePosition(float percentage) const;
    Vector3 EvaluateTangent(float percentage) const;
    // Both at once, for callers that need both (meshes, positioners).
    void Evaluate(float percentage, Vector3& position, Vector3& tangent) const;
    // The same in the spline's own space (points as written, unit tangent).
    void EvaluateLocal(float percentage, Vector3& position, Vector3& tangent) const;
    // The up of the spline's object: roads lie across it.
    Vector3 Up() const;
    // The percentage of the curve point closest to `worldPoint` (to within a table step).
    float Project(const Vector3& worldPoint) const;

    // Grows whenever the curve in world space changes; meshes and positioners compare it to
    // know when to follow.
    uint64_t Revision() const;
    int SegmentCount() const;

    template <class V>
    void Reflect(V& v) {
        v("kind", kind);
        v("points", points);
        v("closed", closed);
        v("samplesPerSegment", samplesPerSegment);
    }

private:
    struct Sample {
        float distance;  // from the start, world units
        float t;         // curve parameter: segment index + fraction
    };
    void Refresh() const;
    void Rebuild() const;
    Vector3 LocalAt(float t) const;
    void LocalPointAndDerivative(float t, Vector3& p, Vector3& d) const;
    float ParameterAt(float percentage) const;
    float WrapPercentage(float percentage) const;

    // The curve's inputs as last built, to notice edits made straight to the fields.
    mutable std::vector<Vector3> builtPoints;
    mutable SplineKind builtKind = SplineKind::CatmullRom;
    mutable bool builtClosed = false;
    mutable int builtSamples = 0;
    mutable uint32_t builtTransformVersion = ~0u;
    mutable bool built = false;
    mutable bool warned = false;
    mutable uint64_t revision = 0;
    mutable int segments = 0;
    mutable int bezierPoints = 0;  // the points complete segments use
    mutable std::vector<Sample> table;
};

}  // namespace forge
