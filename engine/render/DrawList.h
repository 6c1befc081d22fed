#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace forge {

class Texture;

// What a renderer needs to know of the camera to build camera-facing geometry.
struct ViewInfo {
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    Matrix4 viewProjection{1.0f};
    // The visible volume as six planes, inside where dot(normal, p) + w >= 0 with unit normals;
    // a view made without a camera has none and sees everything.
    Vector4 frustum[6]{};
    bool hasFrustum = false;

    // Sets the planes from viewProjection.
    void SetFrustum();
    // False only when a sphere lies wholly outside the view, so nothing of it could be drawn.
    bool MaySee(const Vector3& center, float radius) const {
        if (!hasFrustum) return true;
        for (const Vector4& p : frustum)
            if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
        return true;
    }
    // True when a sphere lies wholly inside the view: nothing within it needs a test of its own.
    bool Holds(const Vector3& center, float radius) const {
        if (!hasFrustum) return true;
        for (const Vector4& p : frustum)
            if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < radius) return false;
        return true;
    }
};

// A vertex of built geometry (sprites, lines, particles, shadows): world position, texture
// coordinate and colour.
struct ColorVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// One draw: either a primitive mesh with a model matrix, or a run of triangles in the list's
// vertex buffer. The GL side turns these into calls; headless code and tests read them as they
// are.
struct DrawItem {
    enum class Kind : uint8_t { Mesh, Triangles };
    Kind kind = Kind::Mesh;
    MeshKind mesh = MeshKind::Cube;
    Matrix4 model{1.0f};
    Color color = Color::White();
    bool lit = true;
    const Texture* texture = nullptr;
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    float depth = 0;  // distance along the view, for back-to-front sorting
    // A mesh built at run time (roads along a spline) in place of the primitive `mesh`. It
    // outlives the frame's draw; the GL side keeps one buffer per `customMeshId` and uploads
    // again when `customMeshRevision` changes.
    const Mesh* customMesh = nullptr;
    uint64_t customMeshId = 0;
    uint64_t customMeshRevision = 0;
};

// Everything one camera draws this frame, in passes.
struct DrawList {
    std::vector<DrawItem> opaque;       // depth-written meshes
    std::vector<DrawItem> shadows;      // soft discs on the ground, after the opaque pass
    std::vector<DrawItem> transparent;  // blended, sorted far to near before drawing
    std::vector<ColorVertex> vertices;  // shared by every Triangles item

    void Clear();
    // Appends a quad as two triangles (corners counter-clockwise from bottom-left) and returns
    // the index of its first vertex.
    uint32_t AddQuad(const Vector3 corners[4], const Vector2 uvs[4], const Color& color);
    void SortTransparent();
};

}  // namespace forge
