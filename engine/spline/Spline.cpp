/*
 * Turns control points into a curve that is read by fraction of its length. World-space queries
 * such as Evaluate, Length and Project go through Refresh, which compares the public fields and
 * the pose with the values last built and calls Rebuild when one differs. Rebuild samples the
 * curve into a table of world distance against curve parameter; ParameterAt searches that table,
 * and the curve formulas turn the parameter into a point and a direction. The table and counts are
 * mutable state shared by these const methods, and LocalAt and LocalPointAndDerivative read them
 * without refreshing, so a Refresh must come first.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace forge {

namespace {
constexpr int kMaxSamplesPerSegment = 1024;

// The four points around segment i of a Catmull-Rom curve; open ends get mirrored phantoms.
void CatmullRomPoints(const std::vector<Vector3>& points, bool closed, int i, Vector3 out[4]) {
    const int n = static_cast<int>(points.size());
    // Wraps a closed curve with a double modulo, since % keeps the sign: k = -1 with n = 4 gives
    // -1, then 3. A closed curve of two points is treated as open. The phantoms need at least two
    // points.
    auto at = [&](int k) {
        if (closed && n > 2) return points[static_cast<size_t>(((k % n) + n) % n)];
        if (k < 0) return 2.0f * points[0] - points[1];
        if (k >= n) return 2.0f * points[static_cast<size_t>(n - 1)] - points[static_cast<size_t>(n - 2)];
        return points[static_cast<size_t>(k)];
    };
    for (int j = 0; j < 4; ++j) out[j] = at(i - 1 + j);
}

// Centripetal Catmull-Rom as a Hermite segment from p1 to p2: knots spaced by the square root
// of the distance between points, which keeps the curve from overshooting or looping where
// points are unevenly spaced (a short span next to a long one).
void CentripetalTangents(const Vector3 p[4], Vector3& m1, Vector3& m2) {
    // The floor of 1e-4 keeps the divisions below finite when neighbouring points coincide.
    auto knot = [](const Vector3& a, const Vector3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    const float d01 = knot(p[0], p[1]), d12 = knot(p[1], p[2]), d23 = knot(p[2], p[3]);
    // The factor d12 rescales the slope from knot units to u, which runs from 0 to 1 over the
    // segment. With even spacing this reduces to (p[2] - p[0]) / 2.
    m1 = d12 * ((p[1] - p[0]) / d01 - (p[2] - p[0]) / (d01 + d12) + (p[2] - p[1]) / d12);
    m2 = d12 * ((p[2] - p[1]) / d12 - (p[3] - p[1]) / (d12 + d23) + (p[3] - p[2]) / d23);
}
}

int Spline::SegmentCount() const {
    Refresh();
    return segments;
}

// Refreshes first, so an edit made straight to a field already shows in the number returned.
uint64_t Spline::Revision() const {
    Refresh();
    return revision;
}

void Spline::Refresh() const {
    // The pose belongs to the comparison because the table holds world distances: scaling the
    // object changes them though the points stay the same.
    const uint32_t pose = transform().Version();
    if (built && pose == builtTransformVersion && kind == builtKind && closed == builtClosed &&
        samplesPerSegment == builtSamples && points == builtPoints)
        return;
    builtPoints = points;
    builtKind = kind;
    builtClosed = closed;
    builtSamples = samplesPerSegment;
    builtTransformVersion = pose;
    built = true;
    ++revision;
    Rebuild();
}

// Sets segments and bezierPoints before sampling, because LocalAt reads both.
void Spline::Rebuild() const {
    const int n = static_cast<int>(points.size());
    if (kind == SplineKind::CatmullRom) {
        // Four points give three segments when open and four when closed; closing takes at least
        // three points.
        segments = n < 2 ? 0 : (closed && n > 2 ? n : n - 1);
    } else {
        // Drops the points that complete no segment: 9 open points leave 7 and two segments, 8
        // closed points leave 6 and also two.
        const int usable = closed ? n - n % 3 : (n < 1 ? 0 : n - (n - 1) % 3);
        segments = closed ? (usable >= 3 ? usable / 3 : 0) : (usable >= 4 ? (usable - 1) / 3 : 0);
        bezierPoints = usable;
        // Logged once per component, since editing the points can rebuild the table many times.
        if (usable != n && !warned) {
            warned = true;
            Log("Spline " + gameObject().name + ": " + std::string(closed ? "a closed" : "an open") +
                " Bezier spline takes " + (closed ? "3n" : "3n + 1") + " points, got " + std::to_string(n) +
                "; the incomplete last segment is left out");
        }
    }
    table.clear();
    const int perSegment = std::clamp(samplesPerSegment, 1, kMaxSamplesPerSegment);
    // A curve without segments still gets one row, so Length and Project can read table.back()
    // unconditionally.
    if (segments == 0) {
        table.push_back({0, 0});
        return;
    }
    const int count = segments * perSegment;
    table.reserve(static_cast<size_t>(count) + 1);
    const Matrix4& toWorld = transform().localToWorldMatrix();
    Vector3 prev = Vector3(toWorld * Vector4(LocalAt(0), 1));
    float distance = 0;
    table.push_back({0, 0});
    for (int i = 1; i <= count; ++i) {
        // The whole part of t is the segment and the rest the place in it: with 64 samples per
        // segment, i = 96 gives 1.5, the middle of the second segment.
        float t = static_cast<float>(i) / static_cast<float>(perSegment);
        Vector3 p = Vector3(toWorld * Vector4(LocalAt(t), 1));
        distance += glm::length(p - prev);
        prev = p;
        table.push_back({distance, t});
    }
}

Vector3 Spline::LocalAt(float t) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return {0, 0, 0};
    if (segments == 0) return points[0];
    // The end of the curve has no segment of its own: with 3 segments, t = 3 becomes i = 2 and u =
    // 1.
    int i = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
    float u = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
    if (kind == SplineKind::CatmullRom) {
        Vector3 p[4], m1, m2;
        CatmullRomPoints(points, closed, i, p);
        CentripetalTangents(p, m1, m2);
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * p[1] + (u3 - 2 * u2 + u) * m1 + (-2 * u3 + 3 * u2) * p[2] + (u3 - u2) * m2;
    }
    const size_t base = static_cast<size_t>(3 * i);
    const Vector3& a = points[base];
    const Vector3& b = points[base + 1];
    const Vector3& c = points[base + 2];
    // The modulo closes the loop: with 6 points the second segment uses 3, 4, 5 and then 0. On an
    // open curve the index stays below bezierPoints and is unchanged.
    const Vector3& d = points[(base + 3) % static_cast<size_t>(bezierPoints)];
    float v = 1 - u;
    return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

// Uses the same formulas as LocalAt, so a change to one must be made in both. The derivative is
// per unit of t, not of length, and is left for the caller to normalise.
void Spline::LocalPointAndDerivative(float t, Vector3& p, Vector3& d) const {
    const int n = static_cast<int>(points.size());
    if (segments == 0 || n < 2) {
        p = LocalAt(t);
        d = {0, 0, 1};
        return;
    }
    int i = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
    float u = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
    const float u2 = u * u, u3 = u2 * u;
    if (kind == SplineKind::CatmullRom) {
        Vector3 c[4], m1, m2;
        CatmullRomPoints(points, closed, i, c);
        CentripetalTangents(c, m1, m2);
        p = (2 * u3 - 3 * u2 + 1) * c[1] + (u3 - 2 * u2 + u) * m1 + (-2 * u3 + 3 * u2) * c[2] + (u3 - u2) * m2;
        d = (6 * u2 - 6 * u) * c[1] + (3 * u2 - 4 * u + 1) * m1 + (-6 * u2 + 6 * u) * c[2] + (3 * u2 - 2 * u) * m2;
        return;
    }
    const size_t base = static_cast<size_t>(3 * i);
    const Vector3& a = points[base];
    const Vector3& b = points[base + 1];
    const Vector3& c = points[base + 2];
    const Vector3& e = points[(base + 3) % static_cast<size_t>(bezierPoints)];
    const float v = 1 - u;
    p = v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u3 * e;
    d = 3 * v * v * (b - a) + 6 * v * u * (c - b) + 3 * u2 * (e - c);
}

// On a closed spline 1.25 becomes 0.25, -0.25 becomes 0.75 and 2 becomes 1. NaN and infinities
// read as the start.
float Spline::WrapPercentage(float percentage) const {
    if (!std::isfinite(percentage)) return 0;
    if (closed) {
        float w = percentage - std::floor(percentage);
        // 1 stays the end rather than wrapping to the start, so [0, 1] covers the whole loop.
        return percentage > 0 && w == 0 ? 1.0f : w;
    }
    return std::clamp(percentage, 0.0f, 1.0f);
}

float Spline::ParameterAt(float percentage) const {
    Refresh();
    if (table.size() < 2) return 0;
    const float total = table.back().distance;
    if (total <= 0) return 0;
    const float d = WrapPercentage(percentage) * total;
    // Finds the first row at or beyond d and interpolates from the row before it. Between rows
    // (10, 1.0) and (14, 1.5), d = 11 is a quarter of the way and gives t = 1.125.
    auto it = std::lower_bound(table.begin(), table.end(), d,
                               [](const Sample& s, float value) { return s.distance < value; });
    // Distance 0 matches the first row, which has no row before it to interpolate from.
    if (it == table.begin()) return 0;
    if (it == table.end()) return table.back().t;
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0 ? (d - lo.distance) / span : 0;
    return lo.t + (hi.t - lo.t) * f;
}

float Spline::Length() const {
    Refresh();
    return table.back().distance;
}

void Spline::EvaluateLocal(float percentage, Vector3& position, Vector3& tangent) const {
    const float t = ParameterAt(percentage);
    Vector3 d;
    LocalPointAndDerivative(t, position, d);
    if (glm::dot(d, d) < 1e-12f) {
        // Handles on their anchor stall the curve there: look a little ahead (or behind).
        const float step = 1e-3f;
        // Clamped to the curve's ends, so at t = 0 this is the step from 0 to 0.001 only.
        d = LocalAt(std::min(t + step, static_cast<float>(segments))) - LocalAt(std::max(t - step, 0.0f));
    }
    tangent = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : Vector3(0, 0, 1);
}

void Spline::Evaluate(float percentage, Vector3& position, Vector3& tangent) const {
    // Without points there is no curve, so the object's own position and forward stand in for it.
    if (points.empty()) {
        position = transform().position();
        tangent = transform().forward();
        return;
    }
    Vector3 local, localTangent;
    EvaluateLocal(percentage, local, localTangent);
    const Matrix4& toWorld = transform().localToWorldMatrix();
    position = Vector3(toWorld * Vector4(local, 1));
    // The w of 0 leaves out the translation. Scale can change the length, so the result is
    // normalised again, and a direction scaled down to nothing falls back to the object's forward.
    const Vector3 d = Vector3(toWorld * Vector4(localTangent, 0));
    tangent = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : transform().forward();
}

Vector3 Spline::EvaluatePosition(float percentage) const {
    Vector3 p, t;
    Evaluate(percentage, p, t);
    return p;
}

Vector3 Spline::EvaluateTangent(float percentage) const {
    Vector3 p, t;
    Evaluate(percentage, p, t);
    return t;
}

Vector3 Spline::Up() const { return transform().up(); }

// Compares squared distances at the table's samples, evaluating the curve again for each because
// rows hold no points. The strict comparison keeps the earliest of equal samples, so the seam of a
// closed spline gives 0 rather than 1. A curve without length gives 0.
float Spline::Project(const Vector3& worldPoint) const {
    Refresh();
    const float total = table.back().distance;
    if (table.size() < 2 || total <= 0) return 0;
    const Matrix4& toWorld = transform().localToWorldMatrix();
    float best = 0, bestDistance = INFINITY;
    for (const Sample& s : table) {
        Vector3 p = Vector3(toWorld * Vector4(LocalAt(s.t), 1));
        float d = glm::dot(p - worldPoint, p - worldPoint);
        if (d < bestDistance) {
            bestDistance = d;
            best = s.distance;
        }
    }
    return best / total;
}

FORGE_COMPONENT(Spline);

}  // namespace forge
