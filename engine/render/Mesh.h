#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Bounds.h"

namespace forge {

// The shapes the game is built from, generated in code (no model files). Sizes follow the usual
// primitive conventions level data is written against: cube 1 × 1 × 1, sphere 1 across,
// capsule and cylinder 1 across and 2 tall, plane 10 × 10 facing +y, quad 1 × 1 facing −z.
enum class MeshKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
FORGE_ENUM(MeshKind, Cube, Sphere, Capsule, Cylinder, Plane, Quad)

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// Triangles in model space. A triangle's front is the side from which its corners run
// clockwise on screen, i.e. cross(b − a, c − a) points out of the shape.
class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Bounds localBounds;

    size_t TriangleCount() const { return indices.size() / 3; }

    // Shared, made once per process.
    static const Mesh& Primitive(MeshKind kind);
    static Mesh Build(MeshKind kind);
};

}  // namespace forge
