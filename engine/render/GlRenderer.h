#pragma once
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameImage.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderSystem.h"

namespace forge {

class Texture;

// Distant things fade into the horizon colour, which hides the far edge of the ground.
struct FogSettings {
    Color color;
    float start = 45;
    float end = 160;
    Vector3 cameraPosition{0, 0, 0};
};

// The OpenGL 3.3 core side of the renderer: shaders, one buffer per primitive mesh, textures
// uploaded on first use, and a streamed buffer for built geometry. Made by RenderSystem with
// the window's context current; never made headless.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Ready() const { return ready; }
    // The context these objects live in is gone: the destructor makes no GL call.
    void ForgetContext() { contextGone = true; }
    const std::string& Error() const { return error; }

    void BeginFrame(int width, int height);
    void DrawSky(const Color& top, const Color& bottom);
    // Draws a built list as its batcher grouped it: one call per batch.
    void DrawScene(const DrawList& list, const DrawBatcher& batcher, const Matrix4& viewProjection,
                   const SceneLighting& light, const FogSettings& fog);
    // Leaves GL as screen passes expect it: default framebuffer, full viewport, no depth test,
    // no culling, nothing bound.
    void EndScene(int width, int height);
    FrameImage ReadFrame(int width, int height);

private:
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    struct BuiltMeshBuffers {
        MeshBuffers buffers;
        uint64_t revision = 0;
        uint64_t lastFrame = 0;
    };
    void BuildMeshes();
    static void Upload(const Mesh& mesh, MeshBuffers& b);
    const MeshBuffers& BuffersFor(const DrawBatch& batch);
    void AttachInstances();
    void DropUnusedBuiltMeshes();
    void BindTexture(GlProgram& program, const Texture* texture);
    void PointInstances(uint32_t firstInstance);
    void DrawMeshes(const DrawBatch& batch);
    void DrawTriangles(const DrawBatch& batch);
    static constexpr GLuint kInstanceFirstAttribute = 3, kInstanceLastAttribute = 10;

    bool ready = false;
    bool contextGone = false;
    std::string error;
    GlProgram lit, flat, sky;
    std::array<MeshBuffers, 6> meshes{};
    // Meshes built at run time, by id; those no draw named for a while are let go.
    std::unordered_map<uint64_t, BuiltMeshBuffers> builtMeshes;
    uint64_t frameNumber = 0;
    GLuint streamVao = 0, streamVbo = 0, emptyVao = 0;
    GLuint instanceVbo = 0;  // every batch's instances of the frame, one after another
    std::unordered_map<const Texture*, GLuint> textures;
    float viewportHeight = 1;
};

}  // namespace forge
