/*
 * Builds a flat strip of quads along a spline and hands it to the renderer. Reads go through
 * BuiltMesh, which gathers the current inputs into a Key and calls RebuildWith when they differ
 * from those of the last build. RebuildWith samples the spline at even fractions of the clip
 * range, places a left and a right vertex at each, and stores them in this object's space. The
 * cached mesh, key and build count are mutable, so the const methods bounds and Collect may
 * rebuild.
 */
#include "engine/spline/SplineMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace forge {

namespace {
constexpr int kMaxSegments = 100000;
}

const Spline* SplineMesh::Source() const {
    if (Spline* s = spline.Get()) return s;
    return gameObject().GetComponent<Spline>();
}

// Asking for the spline's revision also refreshes the spline, so direct edits to its points show
// here. The source pointer is compared too, since two splines can have the same revision number.
SplineMesh::Key SplineMesh::CurrentKey() const {
    Key k;
    k.source = Source();
    k.splineRevision = k.source ? k.source->Revision() : 0;
    k.poseVersion = transform().Version();
    k.width = width;
    k.clipFrom = clipFrom;
    k.clipTo = clipTo;
    k.uvLength = uvLength;
    k.heightOffset = heightOffset;
    k.segments = segments;
    return k;
}

const Mesh& SplineMesh::BuiltMesh() const {
    Key k = CurrentKey();
    if (!everBuilt || !(k == builtKey)) RebuildWith(k);
    return mesh;
}

void SplineMesh::Rebuild() const { RebuildWith(CurrentKey()); }

// Stores the key before the early return, so an empty strip is remembered as well and not rebuilt
// on the next read.
void SplineMesh::RebuildWith(const Key& key) const {
    builtKey = key;
    everBuilt = true;
    ++buildCount;
    mesh.localBounds = {};

    const Spline* source = builtKey.source;
    const float from = std::clamp(std::isfinite(clipFrom) ? clipFrom : 0.0f, 0.0f, 1.0f);
    const float to = std::clamp(std::isfinite(clipTo) ? clipTo : 0.0f, 0.0f, 1.0f);
    // An empty or reversed clip range counts as length 0 and yields a mesh without vertices.
    const float length = source && to > from ? source->Length() : 0;
    if (length <= 0) {
        mesh.vertices.clear();
        mesh.indices.clear();
        return;
    }

    const int total = std::clamp(segments, 1, kMaxSegments);
    // Rounds up to whole quads: 100 segments clipped to 0 to 0.4 give 40. Subtracting 1e-4 keeps a
    // float result just above 40 from becoming 41.
    const int count = std::max(1, static_cast<int>(std::ceil(static_cast<float>(total) * (to - from) - 1e-4f)));
    // Spline and strip both unmoved (the usual road): the curve's own space is this one and no
    // point needs carrying from one space to the other.
    // A strip object that is unmoved takes world points as they are.
    const bool stripInWorld = transform().localToWorldMatrix() == Matrix4(1.0f);
    const bool direct = stripInWorld && source->transform().localToWorldMatrix() == Matrix4(1.0f);
    const Matrix4 toLocal = stripInWorld ? Matrix4(1.0f) : transform().worldToLocalMatrix();
    const Vector3 up = direct ? Vector3(0, 1, 0) : Normalized(source->Up());
    const float half = width * 0.5f;
    const float repeat = uvLength > 0 ? uvLength : length;

    // Neighbouring quads share their cross-section, so 40 quads take 82 vertices and 240 indices.
    mesh.vertices.resize(static_cast<size_t>(count + 1) * 2);
    mesh.indices.resize(static_cast<size_t>(count) * 6);
    MeshVertex* v = mesh.vertices.data();
    Vector3 lo{INFINITY}, hi{-INFINITY};
    for (int i = 0; i <= count; ++i) {
        const float p = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
        Vector3 center, tangent;
        if (direct)
            source->EvaluateLocal(p, center, tangent);
        else
            source->Evaluate(p, center, tangent);
        // With up +Y and travel along +Z, side is +X, the right-hand edge. Where the curve runs
        // straight along up the cross product vanishes, and a fixed axis avoids dividing by zero.
        Vector3 side = glm::cross(up, tangent);
        float sideLength = glm::length(side);
        side = sideLength > 1e-6f ? side / sideLength : Vector3(1, 0, 0);
        Vector3 normal = glm::cross(tangent, side);
        center += up * heightOffset;
        Vector3 left = center - side * half, right = center + side * half, n = normal;
        if (!stripInWorld) {
            left = Vector3(toLocal * Vector4(left, 1));
            right = Vector3(toLocal * Vector4(right, 1));
            n = Normalized(Vector3(toLocal * Vector4(normal, 0)));
        }
        // At p = 0.5 of a 100 unit spline with uvLength 4, v is 12.5. Without a positive uvLength
        // the texture spans the whole spline once.
        const float along = p * length / repeat;
        v[0] = {left, n, {0, along}};
        v[1] = {right, n, {1, along}};
        lo = glm::min(lo, glm::min(left, right));
        hi = glm::max(hi, glm::max(left, right));
        v += 2;
    }
    uint32_t* idx = mesh.indices.data();
    for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
        // Each quad starts two vertices after the last: the second one has corners 2, 3, 4, 5 and
        // triangles 2, 4, 3 and 3, 4, 5.
        const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Clockwise seen from above: the strip faces the spline's up.
        idx[0] = l0, idx[1] = l1, idx[2] = r0;
        idx[3] = r0, idx[4] = l1, idx[5] = r1;
        idx += 6;
    }
    mesh.localBounds = Bounds::FromMinMax(lo, hi);
}

Bounds SplineMesh::bounds() const {
    const Mesh& m = BuiltMesh();
    return Bounds::Transformed(m.localBounds, transform().localToWorldMatrix());
}

void SplineMesh::Collect(const ViewInfo& view, DrawList& out) const {
    const Mesh& m = BuiltMesh();
    if (m.indices.empty()) return;
    // Passes buildCount beside meshId, so the pair differs after each rebuild while the id stays
    // the same.
    AddMesh(out, view, m, meshId, buildCount, transform().localToWorldMatrix());
}

FORGE_COMPONENT(SplineMesh);

}  // namespace forge
