#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace forge {

Bounds MeshRenderer::bounds() const {
    return Bounds::Transformed(Mesh::Primitive(mesh).localBounds, transform().localToWorldMatrix());
}

void MeshRenderer::Collect(const ViewInfo& view, DrawList& out) const {
    AddMesh(out, view, mesh, transform().localToWorldMatrix());
}

FORGE_COMPONENT(MeshRenderer);

}  // namespace forge
