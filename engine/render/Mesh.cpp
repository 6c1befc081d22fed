#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace forge {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Grids are laid out with s running to the right and t running up as seen from outside the
// surface; this fixed order gives front faces for every shape below.
void AddGridTriangles(Mesh& m, uint32_t base, int columns, int rows) {
    auto at = [&](int s, int t) { return base + static_cast<uint32_t>(t * (columns + 1) + s); };
    for (int t = 0; t < rows; ++t) {
        for (int s = 0; s < columns; ++s) {
            uint32_t a = at(s, t), b = at(s + 1, t), c = at(s + 1, t + 1), d = at(s, t + 1);
            m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
        }
    }
}

// A flat rectangle: centre, the outward normal, the right and up axes seen from outside
// (half lengths included).
void AddFace(Mesh& m, Vector3 center, Vector3 normal, Vector3 right, Vector3 up) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int t = 0; t <= 1; ++t)
        for (int s = 0; s <= 1; ++s)
            m.vertices.push_back({center + right * (s * 2.0f - 1.0f) + up * (t * 2.0f - 1.0f), normal,
                                  {static_cast<float>(s), static_cast<float>(t)}});
    AddGridTriangles(m, base, 1, 1);
}

// A point on the unit sphere; longitude 0 faces −z (the side a camera behind the scene sees)
// and grows towards the viewer's right.
Vector3 SphereDirection(float longitude, float latitude) {
    return {std::sin(longitude) * std::cos(latitude), std::sin(latitude), -std::cos(longitude) * std::cos(latitude)};
}

Mesh Cube() {
    Mesh m;
    const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    // For each face: right = cross(normal, up) so that right/up are as seen from outside.
    struct Face {
        Vector3 n, up;
    };
    const std::array<Face, 6> faces{{{x, y}, {-x, y}, {z, y}, {-z, y}, {y, z}, {-y, -z}}};
    for (const Face& f : faces) {
        Vector3 n = glm::normalize(f.n);
        Vector3 right = glm::cross(n, glm::normalize(f.up)) * 0.5f;
        AddFace(m, f.n, n, right, f.up);
    }
    m.localBounds = {{0, 0, 0}, {1, 1, 1}};
    return m;
}

// Rings of a sphere of radius 0.5 split at the equator; `halfGap` moves the two halves apart
// (a capsule), 0 gives a sphere.
Mesh Rounded(float halfGap, int segments, int ringsPerHalf) {
    Mesh m;
    const float r = 0.5f;
    std::vector<std::pair<float, float>> rings;  // latitude, y offset
    for (int i = 0; i <= ringsPerHalf; ++i) rings.push_back({-kPi / 2 + kPi / 2 * i / ringsPerHalf, -halfGap});
    for (int i = halfGap > 0 ? 0 : 1; i <= ringsPerHalf; ++i)
        rings.push_back({kPi / 2 * i / ringsPerHalf, halfGap});
    const float height = 2 * r + 2 * halfGap;
    for (const auto& [lat, offset] : rings) {
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * s / segments;
            Vector3 n = SphereDirection(lon, lat);
            Vector3 p = n * r + Vector3(0, offset, 0);
            m.vertices.push_back({p, n, {static_cast<float>(s) / segments, (p.y + height / 2) / height}});
        }
    }
    AddGridTriangles(m, 0, segments, static_cast<int>(rings.size()) - 1);
    m.localBounds = {{0, 0, 0}, {1, height, 1}};
    return m;
}

Mesh Cylinder(int segments) {
    Mesh m;
    const float r = 0.5f, h = 1.0f;
    for (int t = 0; t <= 1; ++t) {
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * kPi * s / segments;
            Vector3 n = SphereDirection(lon, 0);
            m.vertices.push_back({n * r + Vector3(0, t ? h : -h, 0), n, {static_cast<float>(s) / segments, float(t)}});
        }
    }
    AddGridTriangles(m, 0, segments, 1);
    // Caps as fans; seen from outside, the top cap's right is +x and up is +z, the bottom
    // cap's right is −x, which reverses the turn of the fan.
    for (int top = 0; top <= 1; ++top) {
        float y = top ? h : -h;
        Vector3 n{0, top ? 1.0f : -1.0f, 0};
        uint32_t center = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vector3 p{std::cos(a) * r, y, std::sin(a) * r};
            m.vertices.push_back({p, n, {0.5f + p.x, 0.5f + p.z}});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = center + 1 + s, b = center + 2 + s;
            if (top)
                m.indices.insert(m.indices.end(), {center, b, a});
            else
                m.indices.insert(m.indices.end(), {center, a, b});
        }
    }
    m.localBounds = {{0, 0, 0}, {1, 2, 1}};
    return m;
}

Mesh Plane() {
    Mesh m;
    // Ten cells a side so the lighting and fog have vertices to work with on a big ground.
    const int cells = 10;
    for (int t = 0; t <= cells; ++t)
        for (int s = 0; s <= cells; ++s) {
            float u = static_cast<float>(s) / cells, v = static_cast<float>(t) / cells;
            m.vertices.push_back({{u * 10 - 5, 0, v * 10 - 5}, {0, 1, 0}, {u, v}});
        }
    AddGridTriangles(m, 0, cells, cells);
    m.localBounds = {{0, 0, 0}, {10, 0, 10}};
    return m;
}

Mesh Quad() {
    Mesh m;
    AddFace(m, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    m.localBounds = {{0, 0, 0}, {1, 1, 0}};
    return m;
}

}  // namespace

Mesh Mesh::Build(MeshKind kind) {
    switch (kind) {
        case MeshKind::Cube: return Cube();
        case MeshKind::Sphere: return Rounded(0.0f, 32, 12);
        case MeshKind::Capsule: return Rounded(0.5f, 32, 8);
        case MeshKind::Cylinder: return Cylinder(32);
        case MeshKind::Plane: return Plane();
        case MeshKind::Quad: return Quad();
    }
    return Cube();
}

const Mesh& Mesh::Primitive(MeshKind kind) {
    static const std::array<Mesh, 6> meshes{Build(MeshKind::Cube),     Build(MeshKind::Sphere),
                                            Build(MeshKind::Capsule),  Build(MeshKind::Cylinder),
                                            Build(MeshKind::Plane),    Build(MeshKind::Quad)};
    size_t i = static_cast<size_t>(kind);
    return meshes[i < meshes.size() ? i : 0];
}

}  // namespace forge
