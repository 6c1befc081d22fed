/*
 * Builds a sprite's quad from its size, scale and either the camera's or the object's axes, then
 * queues it as blended triangles. Corners() serves both drawing and bounds().
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/TextureLibrary.h"

namespace forge {

void SpriteRenderer::Corners(const ViewInfo& view, Vector3 out[4]) const {
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    Vector3 right, up;
    if (billboard) {
        // Half extents, since the corners lie on both sides of the centre: size.x 2 at scale 1
        // reaches 1 each way. A billboard still takes the object's scale.
        right = view.right * (size.x * scale.x * 0.5f);
        up = view.up * (size.y * scale.y * 0.5f);
    } else {
        right = t.right() * (size.x * scale.x * 0.5f);
        up = t.up() * (size.y * scale.y * 0.5f);
    }
    Vector3 c = t.position();
    out[0] = c - right - up;
    out[1] = c + right - up;
    out[2] = c + right + up;
    out[3] = c - right + up;
}

Bounds SpriteRenderer::bounds() const {
    // Without a camera the quad is measured as it stands in the object's own plane.
    ViewInfo objectPlane;
    objectPlane.right = transform().right();
    objectPlane.up = transform().up();
    Vector3 corners[4];
    Corners(objectPlane, corners);
    // Starts as a point on the first corner, so the world origin is not drawn into the box.
    Bounds b{corners[0], {0, 0, 0}};
    for (int i = 1; i < 4; ++i) b.Encapsulate(corners[i]);
    return b;
}

void SpriteRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    Vector3 corners[4];
    Corners(view, corners);
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const Texture* texture = sprite ? sprite.Get() : sharedMaterial()->texture();
    // The quad goes in first because the item needs the index of its first vertex; two triangles
    // make the 6.
    uint32_t first = out.AddQuad(corners, uvs, FinalColor());
    AddTriangles(out, first, 6, transform().position(), view, texture);
}

FORGE_COMPONENT(SpriteRenderer);

}  // namespace forge
