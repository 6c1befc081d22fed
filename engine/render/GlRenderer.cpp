/*
 * Draws a frame through OpenGL: BeginFrame clears the window, DrawSky paints the background,
 * DrawScene draws the batched scene over it, and EndScene resets the state for whatever is laid on
 * top. DrawScene uploads the frame's built vertices and mesh instances in one go, and the batches
 * then refer to them by index, so the batcher must have been built from the same list. Primitive
 * meshes are uploaded at construction, while run-time meshes and textures are uploaded when first
 * drawn and cached. All of it needs the GL context to be current.
 */
#include "engine/render/GlRenderer.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace forge {

namespace {

// Meshes are drawn instanced: each instance brings its model and normal matrices and colour.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * aNormal;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProjection * world;
}
)";

// Lambert with a soft ambient that is a little brighter on faces turned to the sky, so the
// sides of a box facing away from the sun still read apart; then fog towards the horizon.
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vColor;
uniform int uLit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) c *= texture(uTexture, vUv * uTextureScale + uTextureOffset);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        c.rgb *= uAmbient * (0.85 + 0.15 * sky) + uLightColor * diffuse;
    }
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, fog);
    fragColor = c;
}
)";

// Built vertices are already in world space, so there is no model matrix and the position goes
// straight to the fog.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The alpha cut at 0.004 lies just above 1/255, so it drops fragments too faint to matter. Fog
// grows linearly over its range: from 50 to 150, a point 100 away is half fog. The max() keeps the
// division defined when both ends are equal. Fog changes rgb and leaves alpha alone, so a faint
// sprite stays faint in the distance.
const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTextured == 1) c *= texture(uTexture, vUv * uTextureScale + uTextureOffset);
    if (c.a < 0.004) discard;
    float d = distance(vWorld, uCameraPosition);
    float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, fog);
    fragColor = c;
}
)";

// One triangle covering the screen; the gradient follows the window's height.
const char* kSkyVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// gl_FragCoord.y counts pixels from the bottom. At row 270 of 1080, t is 0.25 and smoothstep gives
// about 0.16, so the pixel is 16% top colour.
const char* kSkyFragment = R"(#version 330 core
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uHeight;
out vec4 fragColor;
void main() {
    float t = clamp(gl_FragCoord.y / uHeight, 0.0, 1.0);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, t)), 1.0);
}
)";

}  // namespace

// If a shader fails to build, the constructor stops before making any buffers: ready is not set,
// and error holds the message.
GlRenderer::GlRenderer() {
    std::string e;
    if (!lit.Build(kLitVertex, kLitFragment, e) || !flat.Build(kFlatVertex, kFlatFragment, e) ||
        !sky.Build(kSkyVertex, kSkyFragment, e)) {
        error = e;
        LogError("renderer: " + e);
        return;
    }
    // This buffer must exist before BuildMeshes, which ties the instance attributes of each
    // primitive's vertex array to it.
    glGenBuffers(1, &instanceVbo);
    BuildMeshes();
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    // The vertex array remembers streamVbo along with the attribute layout, so DrawScene can
    // refill the buffer each frame without describing it again.
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    constexpr GLsizei stride = sizeof(ColorVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    // A core profile will not draw without a bound vertex array, even when the shader makes its
    // corners from gl_VertexID as the sky's does.
    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);
    ready = true;
}

GlRenderer::~GlRenderer() {
    // The window may already have taken its context with it; GL calls would then go nowhere.
    if (contextGone) return;
    for (MeshBuffers& m : meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [id, built] : builtMeshes) {
        glDeleteBuffers(1, &built.buffers.vbo);
        glDeleteBuffers(1, &built.buffers.ebo);
        glDeleteVertexArrays(1, &built.buffers.vao);
    }
    for (auto& [texture, id] : textures) glDeleteTextures(1, &id);
    glDeleteBuffers(1, &streamVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &streamVao);
    glDeleteVertexArrays(1, &emptyVao);
}

// Creates the GL objects on the first call and refills the same ones on later calls. It leaves the
// mesh's vertex array bound, and callers rely on that when they call AttachInstances next.
void GlRenderer::Upload(const Mesh& mesh, MeshBuffers& b) {
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ebo);
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so it has to be made while b.vao
    // is bound; drawing later needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
}

void GlRenderer::BuildMeshes() {
    // The slot number is the MeshKind value, which is how BuffersFor finds a primitive again.
    for (size_t i = 0; i < meshes.size(); ++i) {
        Upload(Mesh::Primitive(static_cast<MeshKind>(i)), meshes[i]);
        AttachInstances();
    }
    glBindVertexArray(0);
}

void GlRenderer::AttachInstances() {
    // On the bound mesh's vertex array: the instance attributes step once per instance; where
    // they start is set per batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint a = kInstanceFirstAttribute; a <= kInstanceLastAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
}

// Needs both the mesh's vertex array and instanceVbo bound, since glVertexAttribPointer stores the
// current array buffer with each pointer.
void GlRenderer::PointInstances(uint32_t firstInstance) {
    // GL 3.3 has no base instance: the batch's first instance is where the attributes start.
    constexpr GLsizei stride = sizeof(MeshInstance);
    // A batch whose first instance is 5 starts 5 * sizeof(MeshInstance) bytes into the buffer, and
    // gl_InstanceID 0 then reads that instance.
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(MeshInstance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes one location per column: the model fills 3 to 6, the normal matrix
    // 7 to 9, and the colour follows at 10. These must match the layout numbers in kLitVertex.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + column * sizeof(Vector4)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, normal) + column * sizeof(Vector3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
}

const GlRenderer::MeshBuffers& GlRenderer::BuffersFor(const DrawBatch& item) {
    if (!item.customMesh) return meshes[static_cast<size_t>(item.mesh)];
    // A new id gets an empty entry here, and its zero vao forces the first upload. A changed
    // revision refills the same buffers, so an edited mesh does not pile up GL objects.
    BuiltMeshBuffers& built = builtMeshes[item.customMeshId];
    if (!built.buffers.vao || built.revision != item.customMeshRevision) {
        Upload(*item.customMesh, built.buffers);
        AttachInstances();
        built.revision = item.customMeshRevision;
    }
    // Drawing the mesh renews its stamp, which is what keeps DropUnusedBuiltMeshes from deleting
    // it.
    built.lastFrame = frameNumber;
    return built.buffers;
}

void GlRenderer::DropUnusedBuiltMeshes() {
    // A mesh unseen for this many frames belongs to a renderer that is gone or hidden; it
    // uploads again if it comes back.
    constexpr uint64_t kKeepFrames = 120;
    for (auto it = builtMeshes.begin(); it != builtMeshes.end();) {
        // A mesh last drawn in frame 100 is still kept in frame 220 and goes in frame 221, when
        // the difference reaches 121. The stamp comes from frameNumber itself, so the unsigned
        // subtraction does not wrap.
        if (frameNumber - it->second.lastFrame > kKeepFrames) {
            MeshBuffers& b = it->second.buffers;
            glDeleteBuffers(1, &b.vbo);
            glDeleteBuffers(1, &b.ebo);
            glDeleteVertexArrays(1, &b.vao);
            it = builtMeshes.erase(it);
        } else {
            ++it;
        }
    }
}

// The program must already be in use, because Set writes to the current one. The cache is keyed by
// the Texture's address, and its pixels are read at the first use.
void GlRenderer::BindTexture(GlProgram& program, const Texture* texture) {
    program.Set("uTextured", texture ? 1 : 0);
    // Whatever texture was bound before stays bound; with uTextured at 0 the shader does not
    // sample it.
    if (!texture) return;
    auto it = textures.find(texture);
    GLuint id = 0;
    if (it == textures.end()) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Image rows come from the top; texture coordinates count v from the bottom.
        std::vector<uint8_t> flipped(texture->pixels.size());
        const size_t row = static_cast<size_t>(texture->width) * 4;
        // With a height of 4, output row 0 is copied from image row 3 and output row 3 from image
        // row 0.
        for (int y = 0; y < texture->height; ++y)
            std::copy_n(&texture->pixels[static_cast<size_t>(texture->height - 1 - y) * row], row, &flipped[y * row]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        // The minifying filter below reads mipmaps, and without a full chain the texture would be
        // incomplete and sample as black. The chain is made from level 0, so the image has to be
        // uploaded first.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating lets a texture scale above 1 tile the image: a scale of 4 shows it four times
        // across uv 0 to 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures.emplace(texture, id);
    } else {
        id = it->second;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    // A sampler uniform takes the number of the texture unit, not the texture's id.
    program.Set("uTexture", 0);
}

void GlRenderer::BeginFrame(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    viewportHeight = static_cast<float>(height);
    // Counted up before the cleanup, so a mesh drawn in the previous frame has an age of 1 there.
    ++frameNumber;
    DropUnusedBuiltMeshes();
    // glClear obeys the depth mask: if writes were still off from a blended pass, the old depth
    // values would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawSky(const Color& top, const Color& bottom) {
    // With the depth test off nothing is written to depth either, so the scene drawn afterwards
    // covers the sky at any distance. Drawn after the scene, the sky would paint over it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky.Use();
    sky.Set("uTop", top);
    sky.Set("uBottom", bottom);
    sky.Set("uHeight", viewportHeight);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Expects the lit program in use and the frame's instances uploaded; DrawScene sees to both.
void GlRenderer::DrawMeshes(const DrawBatch& batch) {
    const MeshBuffers& b = BuffersFor(batch);
    glBindVertexArray(b.vao);
    // Binding a vertex array does not bring back an array buffer, and PointInstances records
    // whichever one is bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    PointInstances(batch.first);
    lit.Set("uLit", batch.lit ? 1 : 0);
    lit.Set("uTextureOffset", batch.textureOffset);
    lit.Set("uTextureScale", batch.textureScale);
    BindTexture(lit, batch.texture);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
}

// Expects the flat program and streamVao bound by DrawScene's state switch. The batch's first is a
// vertex index into the shared buffer, so no attribute has to be moved.
void GlRenderer::DrawTriangles(const DrawBatch& batch) {
    flat.Set("uTextureOffset", batch.textureOffset);
    flat.Set("uTextureScale", batch.textureScale);
    BindTexture(flat, batch.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
}

void GlRenderer::DrawScene(const DrawList& list, const DrawBatcher& batcher, const Matrix4& viewProjection,
                           const SceneLighting& light, const FogSettings& fog) {
    const Vector2 fogRange{fog.start, fog.end};
    Vector3 lightColor = Vector3(light.color.r, light.color.g, light.color.b) * light.intensity;
    Vector3 ambient{light.ambient.r, light.ambient.g, light.ambient.b};
    Vector3 fogColor{fog.color.r, fog.color.g, fog.color.b};

    // Uniforms belong to a program, so the camera and fog values are set once on each of the two,
    // with each in use while it is being set.
    lit.Use();
    lit.Set("uViewProjection", viewProjection);
    // The shader takes the dot product with a unit normal, so an unnormalized direction would
    // scale the brightness. It negates the vector, which therefore points from the light towards
    // the scene.
    lit.Set("uLightDirection", Normalized(light.direction));
    lit.Set("uLightColor", lightColor);
    lit.Set("uAmbient", ambient);
    lit.Set("uFogColor", fogColor);
    lit.Set("uFogRange", fogRange);
    lit.Set("uCameraPosition", fog.cameraPosition);
    flat.Use();
    flat.Set("uViewProjection", viewProjection);
    flat.Set("uFogColor", fogColor);
    flat.Set("uFogRange", fogRange);
    flat.Set("uCameraPosition", fog.cameraPosition);

    // Giving the buffer new storage each frame lets the driver keep the old one for draws still
    // reading it, instead of waiting for them.
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(ColorVertex)),
                 list.vertices.empty() ? nullptr : list.vertices.data(), GL_STREAM_DRAW);
    const auto& instances = batcher.Instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);

    // Front faces turn clockwise on screen (see Mesh).
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Batches come pass by pass: opaque meshes, then ground shadows blended over what is drawn
    // (never hiding anything in front), then blended things far to near.
    enum class State { None, Opaque, Shadows, BlendedMeshes, BlendedTriangles } state = State::None;
    for (const DrawBatch& batch : batcher.Batches()) {
        const bool meshesBatch = batch.kind == DrawItem::Kind::Mesh;
        State want = batch.pass == DrawBatch::Pass::Opaque    ? State::Opaque
                     : batch.pass == DrawBatch::Pass::Shadows ? State::Shadows
                     : meshesBatch                            ? State::BlendedMeshes
                                                              : State::BlendedTriangles;
        // State is switched only between unlike neighbours. Two opaque batches followed by
        // shadows, blended triangles and a blended mesh make four switches; blended kinds that
        // alternate in depth order switch each time.
        if (want != state) {
            // The offset is meant for shadows alone; left on, it would pull the blended things
            // after them forward too.
            if (state == State::Shadows) glDisable(GL_POLYGON_OFFSET_FILL);
            switch (want) {
                case State::Opaque:
                    glDepthMask(GL_TRUE);
                    glDisable(GL_BLEND);
                    glEnable(GL_CULL_FACE);
                    glCullFace(GL_BACK);
                    lit.Use();
                    break;
                case State::Shadows:
                    glEnable(GL_BLEND);
                    // Alpha has factors of its own so that it adds up as coverage. Drawing alpha
                    // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors
                    // would give 0.25 + 0.5 = 0.75 and leave the window partly transparent.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                    glDisable(GL_CULL_FACE);
                    glEnable(GL_POLYGON_OFFSET_FILL);
                    // A negative offset moves the discs slightly towards the viewer in depth, so
                    // they win over the ground they lie on instead of flickering against it.
                    glPolygonOffset(-1.0f, -2.0f);
                    flat.Use();
                    // DrawMeshes leaves a mesh's vertex array bound, so each switch to triangles
                    // has to bind the stream's again.
                    glBindVertexArray(streamVao);
                    break;
                case State::BlendedMeshes:
                case State::BlendedTriangles:
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // Blended things are still tested against the opaque depth but do not write
                    // their own, so one of them cannot cut a hole in another that overlaps it.
                    glDepthMask(GL_FALSE);
                    if (want == State::BlendedMeshes) {
                        lit.Use();
                        // Culling keeps the far side of a see-through mesh from showing through
                        // its near side.
                        glEnable(GL_CULL_FACE);
                    } else {
                        flat.Use();
                        // Built triangles are often flat pieces with no inside, so both of their
                        // sides are drawn.
                        glDisable(GL_CULL_FACE);
                        glBindVertexArray(streamVao);
                    }
                    break;
                case State::None:
                    break;
            }
            state = want;
        }
        if (meshesBatch)
            DrawMeshes(batch);
        else
            DrawTriangles(batch);
    }
    // When shadows are the last batches, no further switch comes along to turn the offset off.
    if (state == State::Shadows) glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::EndScene(int width, int height) {
    // With no vertex array bound, a later element buffer binding cannot overwrite the one stored
    // in a mesh's array.
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Leaves ordinary alpha blending on, with depth test and culling off, so that what is drawn
    // next lies over the scene in the order it is drawn.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Reads the back buffer, so it has to run before the window swaps buffers, after which the
// contents are undefined.
FrameImage GlRenderer::ReadFrame(int width, int height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first and FrameImage starts at the top: at a height of 1080, image
    // row 0 comes from row 1079.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &image.pixels[y * row]);
    return image;
}

}  // namespace forge
