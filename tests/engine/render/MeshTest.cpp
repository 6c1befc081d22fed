/*
 * Checks the geometry of the built-in meshes and of transformed bounds. Solid shapes are tested
 * against an inner core point: normals and triangle winding must both point away from it. Flat
 * shapes have no inside, so they are compared with a fixed facing direction instead. The measured
 * size must also agree with the localBounds stored in the mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

using namespace forge;

namespace {

// The point inside the shape that a surface point is pushed out from: the centre, or the
// nearest point of the axis segment for the capsule and the cylinder's side.
Vector3 Core(MeshKind kind, const Vector3& p) {
    // The capsule is two units tall with radius 0.5, so its round ends are centred at y = -0.5 and
    // 0.5. A point at y = 0.9 is measured from 0.5, one at y = 0.2 from its own height.
    if (kind == MeshKind::Capsule) return {0, std::clamp(p.y, -0.5f, 0.5f), 0};
    // The clamp stops just short of the ends at -1 and 1. A cap point at y = 1 then lies 0.001
    // above its core, enough to give the outward test a sign; at exactly 1 the product would be
    // zero and fail.
    if (kind == MeshKind::Cylinder) return {0, std::clamp(p.y, -0.999f, 0.999f), 0};
    return {0, 0, 0};
}

struct Shape {
    MeshKind kind;
    Vector3 size;
};

TEST(Primitives, EveryTriangleFacesOutwardsWithMatchingNormalsAndTheExpectedSize) {
    for (Shape s : {Shape{MeshKind::Cube, {1, 1, 1}}, Shape{MeshKind::Sphere, {1, 1, 1}},
                    Shape{MeshKind::Capsule, {1, 2, 1}}, Shape{MeshKind::Cylinder, {1, 2, 1}}}) {
        const Mesh& m = Mesh::Primitive(s.kind);
        SCOPED_TRACE(EnumInfoOf<MeshKind>().NameOf(static_cast<int>(s.kind)));
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_GT(m.TriangleCount(), 8u);
        // Starts inside out, so the first vertex sets both corners.
        Vector3 lo{1e9f}, hi{-1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // The small negative tolerance allows for rounding.
            EXPECT_GT(glm::dot(v.normal, v.position - Core(s.kind, v.position)), -1e-4f);
        }
        EXPECT_NEAR(glm::distance(hi - lo, s.size), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(m.localBounds.size, s.size), 0.0f, 1e-4f);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                          c = m.vertices[m.indices[i + 2]].position;
            // The cross product follows the order of the indices, so this checks winding
            // separately from the stored normals. Swapping two indices would turn it inwards.
            Vector3 n = glm::cross(b - a, c - a);
            // A triangle with almost no area has no usable direction.
            if (glm::length(n) < 1e-7f) continue;  // the sliver at a pole
            Vector3 centroid = (a + b + c) / 3.0f;
            ASSERT_GT(glm::dot(n, centroid - Core(s.kind, centroid)), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(Primitives, FlatShapesFaceTheirDocumentedSide) {
    struct Flat {
        MeshKind kind;
        Vector3 normal;
        Vector3 size;
    };
    for (Flat f : {Flat{MeshKind::Plane, {0, 1, 0}, {10, 0, 10}}, Flat{MeshKind::Quad, {0, 0, -1}, {1, 1, 0}}}) {
        const Mesh& m = Mesh::Primitive(f.kind);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                          c = m.vertices[m.indices[i + 2]].position;
            // The vertex order must give the same side as the stored normals checked below.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), f.normal), 0.0f);
        }
        for (const MeshVertex& v : m.vertices) EXPECT_EQ(v.normal, f.normal);
        EXPECT_EQ(m.localBounds.size, f.size);
    }
}

TEST(Bounds, ATurnedAndScaledBoxIsEnclosed) {
    Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(5, 0, 0)) * glm::mat4_cast(AngleAxis(45, Vec3::up)) *
                glm::scale(Matrix4(1.0f), Vector3(2, 1, 1));
    Bounds b = Bounds::Transformed({{0, 0, 0}, {1, 1, 1}}, m);
    EXPECT_NEAR(b.center.x, 5, 1e-5f);
    // Half sizes are 1 and 0.5 after scaling. At 45° both contribute along x and z, so each extent
    // is 1.5 × 0.7071, about 1.06. The turn is about the up axis, so the height keeps its half
    // size of 0.5.
    float half = (1.0f + 0.5f) * std::sqrt(0.5f);  // the corners of a 2 × 1 box turned 45°
    EXPECT_NEAR(b.extents().x, half, 1e-5f);
    EXPECT_NEAR(b.extents().z, half, 1e-5f);
    EXPECT_NEAR(b.extents().y, 0.5f, 1e-5f);
}

}  // namespace
