#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace forge {

enum class LineTextureMode { Stretch, Tile };
FORGE_ENUM(LineTextureMode, Stretch, Tile)

// A strip through `positions` that always turns its face to the camera. Its width runs from
// startWidth to endWidth along the line. The material's texture runs along the strip
// (u: once over the whole line when stretched, once per world unit when tiled; v: across),
// so moving mainTextureOffset.x slides the pattern along the line. Unlit and blended.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool loop = false;          // joins the last point back to the first
    bool useWorldSpace = true;  // else positions are in the object's space
    LineTextureMode textureMode = LineTextureMode::Stretch;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& p);  // out-of-range indexes are ignored
    Vector3 GetPosition(int index) const;           // zero when out of range
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    void SetWidth(float width) { startWidth = endWidth = width; }
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    template <class V>
    void Reflect(V& v) {
        v("positions", positions);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("loop", loop);
        v("useWorldSpace", useWorldSpace);
        v("textureMode", textureMode);
        ReflectRenderer(v);
    }

protected:
    Shading DefaultShading() const override { return Shading::Unlit; }
};

}  // namespace forge
