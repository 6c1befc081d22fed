#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace forge {

class RenderSystem;

// Base of everything drawn in the scene. A renderer holds a material and a tint colour:
//  - sharedMaterial() is the material as shared: editing it changes every renderer that uses it
//    (copies made by Instantiate share their template's material).
//  - material() is this renderer's own instance, copied from the shared one on first access and
//    kept from then on; editing it changes only this renderer.
// A renderer given no material makes a white one of its own when first asked. In data the
// material is a material file: "material": "materials/squad_blue.json".
// Renderers join the RenderSystem when first enabled and are drawn while enabled; headless
// worlds keep them all the same, so materials, bounds and built geometry can be read without
// a display.
class Renderer : public Component {
public:
    // Place in the render system's list from the first enable on (-1 before), so pooled objects
    // going in and out of play only flip their flag there. Declared first, with the system, so
    // that switching a renderer reads the lines the switch reads anyway: the index sits on the
    // component header's own line.
    int registryIndex = -1;

private:
    RenderSystem* system = nullptr;  // of this renderer's World, found on first use

protected:
    // Set by every enable: the renderer may have been moved while out of play, so what a
    // subclass worked out from the tree above it is to be found afresh when next drawn.
    mutable bool enabledAgain = false;

public:
    Color color = Color::White();  // multiplied with the material's colour

    MaterialPtr sharedMaterial() const;
    // Whether `m` is the material as shared, asked without taking a share of either.
    bool UsesSharedMaterial(const Material* m) const { return m && materialAsset.Get() == m; }
    void SetSharedMaterial(MaterialPtr m);
    Material& material();
    // Uses `m` as it is; a later material() copies it into an instance of this renderer.
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    bool HasInstanceMaterial() const { return ownsMaterial; }

    // The world-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    // Appends this frame's draws for a camera.
    virtual void Collect(const ViewInfo& view, DrawList& out) const = 0;

    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;
    // Switching a renderer in or out of play only flips its flag in the render system's list:
    // a pooled copy's renderers switch through this, one direct call for a run of them
    // (ComponentType::flip).
    using Flipped = Renderer;
    static void Flip(Component* const* items, size_t count, bool on);

protected:
    template <class V>
    void ReflectRenderer(V& v) {
        v("material", materialAsset);
        v("color", color);
    }
    virtual Shading DefaultShading() const { return Shading::Lambert; }
    // Queues one primitive: opaque unless the final colour is see-through; nothing when it
    // lies wholly outside the view.
    void AddMesh(DrawList& out, const ViewInfo& view, MeshKind mesh, const Matrix4& model) const;
    // The same for a mesh built at run time: `id` names its GPU buffer, a new `revision` uploads
    // it again.
    void AddMesh(DrawList& out, const ViewInfo& view, const Mesh& mesh, uint64_t id, uint64_t revision,
                 const Matrix4& model) const;
    // A process-wide id for a built mesh's buffer.
    static uint64_t NewMeshId();
    // Queues a run of blended triangles already in out.vertices.
    void AddTriangles(DrawList& out, uint32_t first, uint32_t count, const Vector3& center, const ViewInfo& view,
                      const Texture* texture, bool shadowPass = false) const;
    Color FinalColor() const;
    // AddMesh without the view test.
    void AddMeshItem(DrawList& out, const ViewInfo& view, MeshKind mesh, const Matrix4& model) const;
    // The material drawn with, read without taking a share of it (draw lists ask for it for
    // every mesh of every frame).
    const Material& CurrentMaterial() const;
    Color Tinted(const Material& material) const;

    // The material as shared. Materials are made mutable and only stored as const by the asset
    // handle, so the renderer may edit the one it holds.
    mutable Asset<Material> materialAsset;
    bool ownsMaterial = false;
};

}  // namespace forge
