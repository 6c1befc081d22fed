#pragma once
#include "engine/core/Component.h"

namespace forge {

// Marks an object (and, unless told otherwise, everything under it) as navmesh input. Its
// solid colliders, or its mesh renderers when it has no collider, are what the bake sees:
// walkable surfaces for floors and roads, blocked ones for walls and crates, which agents walk
// round. In data:
//     { "type": "NavMeshGeometry", "walkable": true }
// A child with a NavMeshGeometry of its own follows its own switch. Enabling, disabling or
// destroying a marked object makes the navmesh bake again (or come from the cache) before the
// next fixed step.
class NavMeshGeometry : public Component {
public:
    bool walkable = true;
    bool includeChildren = true;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v("walkable", walkable);
        v("includeChildren", includeChildren);
    }
};

}  // namespace forge
