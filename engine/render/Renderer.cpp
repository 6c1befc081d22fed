/*
 * Turns a renderer's material and tint into draw items and keeps the renderer listed with its
 * world's render system. A mesh takes its texture and colour from CurrentMaterial(), and the alpha
 * of the tinted colour sorts it into the opaque or the transparent list. Both AddMesh overloads
 * end in AddMeshItem(): one tests the view first, the other patches the item just queued. Enabling
 * and disabling both go through Flip().
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace forge {

MaterialPtr Renderer::sharedMaterial() const {
    if (!materialAsset) materialAsset.Set("", Material::Create(Color::White(), DefaultShading()));
    return std::const_pointer_cast<Material>(materialAsset.Shared());
}

// Passing the material already held keeps its asset path; a different one is stored with an empty
// path. Null clears the handle, so the next sharedMaterial() makes a default.
void Renderer::SetSharedMaterial(MaterialPtr m) {
    std::string path = m && m == sharedMaterial() ? materialAsset.Path() : std::string();
    if (m)
        materialAsset.Set(std::move(path), std::move(m));
    else
        materialAsset.Reset();
    // Makes a later material() clone again; otherwise it would hand out the shared material for
    // editing.
    ownsMaterial = false;
}

Material& Renderer::material() {
    if (!ownsMaterial) {
        // sharedMaterial() runs before Set, so a renderer without a material first gets the
        // default and then clones it.
        materialAsset.Set("", sharedMaterial()->Clone());
        ownsMaterial = true;
    }
    return *sharedMaterial();
}

void Renderer::OnEnable() {
    Component* self = this;
    Flip(&self, 1, true);
}
void Renderer::OnDisable() {
    Component* self = this;
    Flip(&self, 1, false);
}

// The system is looked up once: pooled copies enable and disable their renderers many times a
// frame, and the system lives as long as the World.
void Renderer::Flip(Component* const* items, size_t count, bool on) {
    for (size_t i = 0; i < count; ++i) {
        Renderer& r = static_cast<Renderer&>(*items[i]);
        if (!r.system) [[unlikely]]
            r.system = &r.world().GetSystem<RenderSystem>();
        if (on) {
            r.enabledAgain = true;
            r.system->Register(r);
        } else {
            r.system->Unregister(r);
        }
    }
}

// The list entry goes with the renderer: a World frees its objects before its systems.
Renderer::~Renderer() {
    if (system) system->Forget(*this);
}

const Material& Renderer::CurrentMaterial() const {
    // Called for its side effect of filling the handle, so the dereference below has a material to
    // read.
    if (!materialAsset) sharedMaterial();
    return *materialAsset.Get();
}

Color Renderer::FinalColor() const { return Tinted(CurrentMaterial()); }

Color Renderer::Tinted(const Material& material) const {
    const Color& m = material.color;
    return {m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

void Renderer::AddMesh(DrawList& out, const ViewInfo& view, MeshKind mesh, const Matrix4& model) const {
    // A mesh wholly outside the view is left out: the sphere around its box, carried by the
    // model (its longest axis sets the radius), misses one of the view's planes.
    const Bounds& local = Mesh::Primitive(mesh).localBounds;
    const Vector3 center(model * Vector4(local.center, 1.0f));
    // Squared lengths are compared so that one root is enough: axes scaled 1, 2 and 3 give 9, a
    // stretch of 3.
    const float stretch = std::sqrt(std::max({glm::dot(Vector3(model[0]), Vector3(model[0])),
                                              glm::dot(Vector3(model[1]), Vector3(model[1])),
                                              glm::dot(Vector3(model[2]), Vector3(model[2]))}));
    if (!view.MaySee(center, glm::length(local.extents()) * stretch)) return;
    AddMeshItem(out, view, mesh, model);
}

void Renderer::AddMeshItem(DrawList& out, const ViewInfo& view, MeshKind mesh, const Matrix4& model) const {
    const Material& m = CurrentMaterial();
    DrawItem item;
    item.kind = DrawItem::Kind::Mesh;
    item.mesh = mesh;
    item.model = model;
    item.color = Tinted(m);
    item.lit = m.shading == Shading::Lambert;
    item.texture = m.texture();
    item.textureOffset = m.mainTextureOffset;
    item.textureScale = m.mainTextureScale;
    Vector3 center(model[3]);
    // Depth is measured along the view direction, not straight to the eye: from the origin facing
    // +z, a model at (3, 0, 4) has depth 4, not 5.
    item.depth = glm::dot(center - view.position, view.forward);
    if (item.color.a < 0.999f)
        out.transparent.push_back(item);
    else
        out.opaque.push_back(item);
}

void Renderer::AddMesh(DrawList& out, const ViewInfo& view, const Mesh& mesh, uint64_t id, uint64_t revision,
                       const Matrix4& model) const {
    if (mesh.indices.empty()) return;
    // Built meshes (roads) are long and few: always drawn.
    AddMeshItem(out, view, MeshKind::Cube, model);
    // This test must stay the same as the one in AddMeshItem(): back() is the new item only in the
    // list chosen there.
    DrawItem& item = FinalColor().a < 0.999f ? out.transparent.back() : out.opaque.back();
    // The item keeps just the address, so the mesh must outlive the use of the draw list.
    item.customMesh = &mesh;
    item.customMeshId = id;
    item.customMeshRevision = revision;
}

uint64_t Renderer::NewMeshId() {
    static uint64_t next = 0;
    return ++next;
}

// Leaves item.color unset: SpriteRenderer, for one, hands its final colour to AddQuad() with the
// vertices.
void Renderer::AddTriangles(DrawList& out, uint32_t first, uint32_t count, const Vector3& center, const ViewInfo& view,
                            const Texture* texture, bool shadowPass) const {
    const Material& m = CurrentMaterial();
    DrawItem item;
    item.kind = DrawItem::Kind::Triangles;
    item.firstVertex = first;
    item.vertexCount = count;
    item.lit = false;
    item.texture = texture;
    item.textureOffset = m.mainTextureOffset;
    item.textureScale = m.mainTextureScale;
    item.depth = glm::dot(center - view.position, view.forward);
    (shadowPass ? out.shadows : out.transparent).push_back(item);
}

}  // namespace forge
