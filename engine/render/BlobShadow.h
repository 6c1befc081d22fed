#pragma once
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace forge {

// A soft dark disc on the ground under a character or a stack, so it reads as standing on the
// ground. The disc lies at world height `groundHeight` under the object and fades and shrinks a
// little as the object rises above it; it fades out quickly as the object sinks below it. It is drawn after the opaque scene, over the ground,
// and hidden behind anything standing in front of it.
class BlobShadow : public Component {
public:
    float radius = 0.45f;
    float opacity = 0.35f;
    float groundHeight = 0.0f;
    Vector3 offset{0, 0, 0};  // moves the disc from under the object's origin (world axes)

    void OnEnable() override;
    void OnDisable() override;
    // The disc's centre and radius this frame; false when it is not drawn (fully faded).
    bool Disc(Vector3& center, float& currentRadius, float& currentOpacity) const;
    void Collect(const ViewInfo& view, DrawList& out) const;

    int registryIndex = -1;  // place in the render system's list while enabled

    template <class V>
    void Reflect(V& v) {
        v("radius", radius);
        v("opacity", opacity);
        v("groundHeight", groundHeight);
        v("offset", offset);
    }
};

}  // namespace forge
