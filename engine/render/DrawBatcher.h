#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace forge {

class Mesh;
class Texture;

// What one mesh of a batch carries to the GPU: its matrices and colour.
struct MeshInstance {
    Matrix4 model;
    glm::mat3 normal;  // inverse transpose of the model's upper 3 × 3
    Color color;
};

// The matrix that turns a mesh's normals into world space under `model`: the inverse
// transpose of its upper 3 × 3, found without an inverse when the model has no shear.
glm::mat3 NormalMatrix(const Matrix4& model);

// One draw call: instances of one primitive mesh sharing one material state, or a run of
// built triangles sharing one texture state.
struct DrawBatch {
    enum class Pass : uint8_t { Opaque, Shadows, Transparent };
    Pass pass = Pass::Opaque;
    DrawItem::Kind kind = DrawItem::Kind::Mesh;
    MeshKind mesh = MeshKind::Cube;
    bool lit = true;
    const Texture* texture = nullptr;
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    // A mesh built at run time in place of `mesh` (see DrawItem); its instances share it.
    const Mesh* customMesh = nullptr;
    uint64_t customMeshId = 0;
    uint64_t customMeshRevision = 0;
    uint32_t first = 0;  // first instance (meshes) or vertex (triangles)
    uint32_t count = 0;  // instances or vertices
};

// The figures of one drawn frame, shown by the developer overlay.
struct DrawStats {
    uint32_t drawCalls = 0;  // every call of the scene, the sky's included
    uint32_t batches = 0;    // instanced mesh draws among them
    uint32_t meshes = 0;     // mesh instances drawn by those batches
    uint64_t triangles = 0;
};

// Turns a frame's draw list into as few draw calls as its states allow. Opaque meshes are
// grouped by mesh and material state (the depth test makes their order free), each group one
// instanced call; ground shadows and other built triangles that lie one after another in the
// vertex buffer with the same texture state go in one call; blended things keep their far-to-
// near order and merge only with their neighbours. Pure CPU work: headless code can count the
// calls a frame would make.
class DrawBatcher {
public:
    void Build(const DrawList& list);
    const std::vector<DrawBatch>& Batches() const { return batches; }
    const std::vector<MeshInstance>& Instances() const { return instances; }
    // The calls a renderer makes for the built list, plus one for the sky.
    const DrawStats& Stats() const { return stats; }

private:
    // Fills `order` with the opaque items' indices grouped by state, states in order.
    void OrderOpaque(const DrawList& list);
    void AddMesh(DrawBatch::Pass pass, const DrawItem& item);
    void AddTriangles(DrawBatch::Pass pass, const DrawItem& item);

    std::vector<uint32_t> order;  // scratch: opaque items by state
    // Scratch of the ordering: each distinct state's first item, each item's state, the
    // states in order, and where each state's items go.
    std::vector<uint32_t> stateFirst, stateOf, stateRank, stateStart;
    std::vector<DrawBatch> batches;
    std::vector<MeshInstance> instances;
    DrawStats stats;
};

}  // namespace forge
