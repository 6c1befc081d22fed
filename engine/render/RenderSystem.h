#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameImage.h"
#include "engine/render/Renderer.h"

namespace forge {

class BlobShadow;
class Camera;
class GlRenderer;
class Light;
class Renderer;

// The lighting one frame is drawn with: the first enabled Light, or the default sun.
struct SceneLighting {
    Vector3 direction{0.35f, -0.85f, 0.45f};  // the way the light travels
    Color color{1.0f, 0.98f, 0.94f, 1};
    float intensity = 0.55f;
    Color ambient{0.62f, 0.64f, 0.68f, 1};
};

// Draws the World once per frame in window mode: the sky, then the scene through the main
// camera (opaque meshes, ground shadows, blended things far to near), then the screen passes
// (UI, overlay) in order, then any requested screenshot, then presents the frame.
// Every scene renderer, camera, shadow and light registers here while enabled, so the lists
// and the draw list can be inspected headless; only Render() touches GL, and only when the
// World's window has a graphics context.
class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void Render() override;

    // Screen passes run after the scene, lowest order first (equal orders in the order they
    // were added), with the default framebuffer bound and the viewport covering the drawable.
    // Returns an id for RemoveScreenPass.
    int AddScreenPass(int order, std::function<void()> pass);
    void RemoveScreenPass(int id);

    // Writes a PNG of the next rendered frame, after every pass.
    void RequestScreenshot(std::string path);
    // Writes a PNG of the frame whose frameCount is `frame` (the app's --at-frame).
    void RequestScreenshotAtFrame(std::string path, uint64_t frame);
    bool ScreenshotPending() const { return !screenshots.empty(); }
    // The frame captured by the last screenshot (also kept when writing the file failed).
    const FrameImage& LastCapture() const { return lastCapture; }
    int ScreenshotsWritten() const { return written; }

    // The scene as the camera would draw it now; headless-safe. A DrawBatcher given the list
    // tells the draw calls it takes, as Render counts them.
    void BuildDrawList(const Camera& camera, DrawList& out) const;
    // Draw calls, batches and triangles of the last frame drawn in the window.
    const DrawStats& LastFrameStats() const { return lastStats; }
    SceneLighting Lighting() const;
    Camera* MainCamera() const;
    const std::vector<Ref<Camera>>& Cameras() const { return cameras; }
    // Renderers in play (enabled, on active objects).
    size_t RendererCount() const;

    // A renderer keeps its place in the list from its first enable to its end: switching it on
    // and off (pooled copies, many a frame) flips its flag beside the list, and the frame's
    // walk skips the parked ones without reading them.
    // Inline: pooled copies switch their renderers many times a frame.
    void Register(Renderer& r) {
        if (r.registryIndex < 0) Append(r);
        drawable[static_cast<size_t>(r.registryIndex)] = 1;
    }
    void Unregister(Renderer& r) {
        if (r.registryIndex >= 0) drawable[static_cast<size_t>(r.registryIndex)] = 0;
    }
    void Forget(Renderer& r);
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(BlobShadow& s);
    void Unregister(BlobShadow& s);
    void Register(Light& l);
    void Unregister(Light& l);

private:
    struct ScreenPass {
        int id;
        int order;
        std::function<void()> run;
    };
    struct Screenshot {
        std::string path;
        uint64_t frame;  // 0: the next rendered frame
    };
    void TakeScreenshots(int width, int height);

    void Append(Renderer& r);  // gives a renderer its place in the list, not drawable yet

    World& world;
    std::vector<Renderer*> renderers;  // every renderer enabled once and not yet gone, each knowing its place
    std::vector<uint8_t> drawable;     // per entry of `renderers`: in play now
    std::vector<Ref<Camera>> cameras;  // in creation order
    std::vector<BlobShadow*> shadows;
    std::vector<Ref<Light>> lights;
    std::vector<ScreenPass> passes;
    int nextPassId = 1;
    std::vector<Screenshot> screenshots;
    FrameImage lastCapture;
    int written = 0;
    std::unique_ptr<GlRenderer> gl;
    const WindowBackend* glWindow = nullptr;  // the window whose context `gl` was made in
    DrawList frameList;  // reused every frame
    DrawBatcher frameBatches;
    DrawStats lastStats;
};

}  // namespace forge
