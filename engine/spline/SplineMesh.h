#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/spline/Spline.h"

namespace forge {

// A road strip laid along a spline between two fractions of its length, drawn like any other
// mesh (lit, opaque unless its colour is see-through). In data:
//     { "type": "SplineMesh", "spline": {"ref": "Road", "component": "Spline"}, "width": 6,
//       "clipFrom": 0, "clipTo": 0.4, "segments": 200, "material": "materials/road.json" }
// `segments` is the number of quads over the whole length, so a clipped part gets its share
// (at least one) and the strip's density stays the same as the clip range moves. Texture u
// runs across the strip (0 on the left, 1 on the right) and v along it, one repeat every
// `uvLength` world units measured from the spline's start: the pattern stays put on the
// ground while the clip range slides.
//
// The mesh is rebuilt only when something it is made from changes (the clip range, the strip's
// settings, the spline's points or pose, or this object's pose), on the first read after the
// change; setting the clip range to what it already is costs nothing.
class SplineMesh : public Renderer {
public:
    Ref<Spline> spline;  // unset: the Spline on this object
    float width = 4;
    float clipFrom = 0;
    float clipTo = 1;
    int segments = 100;
    float uvLength = 4;
    float heightOffset = 0;  // lifts the strip along the spline's up, to lie over another

    void SetClipRange(float from, float to) {
        clipFrom = from;
        clipTo = to;
    }
    // The strip in this object's space, rebuilt first if it is out of date.
    const Mesh& BuiltMesh() const;
    // Rebuilds now, whatever changed (benchmarks; callers normally let reads rebuild).
    void Rebuild() const;
    // How many times the mesh was built, for tests of "rebuilt only on change".
    uint64_t BuildCount() const { return buildCount; }
    const Spline* Source() const;

    Bounds bounds() const override;
    void Collect(const ViewInfo& view, DrawList& out) const override;

    template <class V>
    void Reflect(V& v) {
        v("spline", spline);
        v("width", width);
        v("clipFrom", clipFrom);
        v("clipTo", clipTo);
        v("segments", segments);
        v("uvLength", uvLength);
        v("heightOffset", heightOffset);
        ReflectRenderer(v);
    }

private:
    struct Key {
        uint64_t splineRevision = ~0ull;
        uint32_t poseVersion = ~0u;
        const Spline* source = nullptr;
        float width = 0, clipFrom = 0, clipTo = 0, uvLength = 0, heightOffset = 0;
        int segments = 0;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    void RebuildWith(const Key& key) const;

    mutable Mesh mesh;
    mutable Key builtKey;
    mutable bool everBuilt = false;
    mutable uint64_t buildCount = 0;
    uint64_t meshId = NewMeshId();
};

}  // namespace forge
