#pragma once
#include <string>

#include "engine/data/Asset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace forge {

// A flat picture: a quad of `size` world units (scaled by the transform) showing the texture
// named by `sprite`, tinted by `color`. A billboard turns to face the camera (icons, labels);
// otherwise the quad lies in the object's x/y plane and is seen from both sides (gate panels).
// Always blended and unlit.
class SpriteRenderer : public Renderer {
public:
    Asset<Texture> sprite;  // a built-in picture or an image file; unset draws the material's texture
    bool flipX = false;
    bool flipY = false;
    Vector2 size{1, 1};
    bool billboard = true;

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;
    // The four corners in world space, counter-clockwise from bottom-left as seen by `view`.
    void Corners(const ViewInfo& view, Vector3 out[4]) const;

    template <class V>
    void Reflect(V& v) {
        v("sprite", sprite);
        v("flipX", flipX);
        v("flipY", flipY);
        v("size", size);
        v("billboard", billboard);
        ReflectRenderer(v);
    }

protected:
    Shading DefaultShading() const override { return Shading::Unlit; }
};

}  // namespace forge
