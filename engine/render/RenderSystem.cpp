#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace forge {

namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item || !r; });
}

// Lists whose members know their own place: adding and removing cost the same whatever the
// list's length (the last member takes the removed one's place). A member is listed only
// while enabled and leaves in its OnDisable, which every way out of play runs (destroy
// included), so the lists hold plain pointers and the frame's walk resolves no handle.
template <class T>
void AddIndexed(std::vector<T*>& list, T& item) {
    if (item.registryIndex >= 0) return;
    item.registryIndex = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RemoveIndexed(std::vector<T*>& list, T& item) {
    int i = item.registryIndex;
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    item.registryIndex = -1;
    if (i != static_cast<int>(list.size()) - 1) {
        list[static_cast<size_t>(i)] = list.back();
        list[static_cast<size_t>(i)]->registryIndex = i;
    }
    list.pop_back();
}

}  // namespace

RenderSystem::RenderSystem(World& w) : world(w) {}

RenderSystem::~RenderSystem() {
    if (!gl) return;
    // GL objects go with their context: when the window that made them is gone (or has no
    // context any more) there is nothing left to delete.
    WindowBackend* window = world.backends().window.get();
    if (window == glWindow && window->HasGraphicsContext())
        window->MakeContextCurrent();
    else
        gl->ForgetContext();
}

void RenderSystem::Append(Renderer& r) {
    r.registryIndex = static_cast<int>(renderers.size());
    renderers.push_back(&r);
    drawable.push_back(0);
}

size_t RenderSystem::RendererCount() const { return static_cast<size_t>(std::count(drawable.begin(), drawable.end(), 1)); }

void RenderSystem::Forget(Renderer& r) {
    Unregister(r);
    const int i = r.registryIndex;
    if (i < 0 || i >= static_cast<int>(renderers.size())) return;
    r.registryIndex = -1;
    const size_t at = static_cast<size_t>(i);
    if (at != renderers.size() - 1) {
        renderers[at] = renderers.back();
        drawable[at] = drawable.back();
        renderers[at]->registryIndex = i;
    }
    renderers.pop_back();
    drawable.pop_back();
}
void RenderSystem::Register(BlobShadow& s) { AddIndexed(shadows, s); }
void RenderSystem::Unregister(BlobShadow& s) { RemoveIndexed(shadows, s); }
void RenderSystem::Register(Light& l) { AddOnce(lights, l); }
void RenderSystem::Unregister(Light& l) { RemoveItem(lights, l); }

void RenderSystem::Register(Camera& c) {
    AddOnce(cameras, c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        return a->CreationIndex() < b->CreationIndex();
    });
}
void RenderSystem::Unregister(Camera& c) { RemoveItem(cameras, c); }

Camera* RenderSystem::MainCamera() const {
    Camera* first = nullptr;
    for (const Ref<Camera>& r : cameras) {
        Camera* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

SceneLighting RenderSystem::Lighting() const {
    SceneLighting l;
    for (const Ref<Light>& r : lights) {
        const Light* light = r.Get();
        if (!light || !light->isActiveAndEnabled()) continue;
        l.direction = light->transform().forward();
        l.color = light->color;
        l.intensity = light->intensity;
        l.ambient = light->ambient;
        return l;
    }
    l.direction = glm::normalize(l.direction);
    return l;
}

void RenderSystem::BuildDrawList(const Camera& camera, DrawList& out) const {
    out.Clear();
    ViewInfo view = camera.View();
    // Renderers are asked for a few ahead: a big scene's do not stay in the cache between
    // frames, and each Collect is short.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i + kAhead < renderers.size() && drawable[i + kAhead]) __builtin_prefetch(renderers[i + kAhead]);
        if (drawable[i]) renderers[i]->Collect(view, out);
    }
    for (size_t i = 0; i < shadows.size(); ++i) {
        if (i + kAhead < shadows.size()) __builtin_prefetch(shadows[i + kAhead]);
        if (shadows[i]->isActiveAndEnabled()) shadows[i]->Collect(view, out);
    }
    out.SortTransparent();
}

int RenderSystem::AddScreenPass(int order, std::function<void()> pass) {
    int id = nextPassId++;
    ScreenPass p{id, order, std::move(pass)};
    auto at = std::upper_bound(passes.begin(), passes.end(), order,
                               [](int o, const ScreenPass& existing) { return o < existing.order; });
    passes.insert(at, std::move(p));
    return id;
}

void RenderSystem::RemoveScreenPass(int id) {
    std::erase_if(passes, [id](const ScreenPass& p) { return p.id == id; });
}

void RenderSystem::RequestScreenshot(std::string path) { screenshots.push_back({std::move(path), 0}); }

void RenderSystem::RequestScreenshotAtFrame(std::string path, uint64_t frame) {
    screenshots.push_back({std::move(path), frame});
}

void RenderSystem::TakeScreenshots(int width, int height) {
    const uint64_t frame = world.time().frameCount;
    bool due = std::any_of(screenshots.begin(), screenshots.end(),
                           [frame](const Screenshot& s) { return s.frame == 0 || s.frame == frame; });
    if (!due) return;
    lastCapture = gl->ReadFrame(width, height);
    for (auto it = screenshots.begin(); it != screenshots.end();) {
        if (it->frame != 0 && it->frame != frame) {
            // A frame already passed can never be taken; say so rather than wait forever.
            if (it->frame < frame) {
                LogError("screenshot " + it->path + ": frame " + std::to_string(it->frame) + " has already passed");
                it = screenshots.erase(it);
            } else {
                ++it;
            }
            continue;
        }
        std::string error;
        if (lastCapture.WritePng(it->path, error)) {
            ++written;
            Log("screenshot written: " + it->path);
        } else {
            LogError("screenshot: " + error);
        }
        it = screenshots.erase(it);
    }
}

void RenderSystem::Render() {
    WindowBackend* window = world.backends().window.get();
    if (!window || !window->HasGraphicsContext()) return;
    window->MakeContextCurrent();
    if (gl && glWindow != window) {
        // A new window brings a new context: what was made in the old one is gone with it.
        gl->ForgetContext();
        gl.reset();
    }
    if (!gl) {
        gl = std::make_unique<GlRenderer>();
        glWindow = window;
        if (!gl->Ready()) LogError("renderer: the GL shaders did not build; the scene is not drawn");
    }
    Vector2 size = window->DrawableSize();
    int w = std::max(static_cast<int>(size.x), 1), h = std::max(static_cast<int>(size.y), 1);
    gl->BeginFrame(w, h);
    if (Camera* camera = MainCamera(); camera && gl->Ready()) {
        BuildDrawList(*camera, frameList);
        frameBatches.Build(frameList);
        gl->DrawSky(camera->skyTop, camera->skyBottom);
        FogSettings fog{camera->skyBottom, camera->fogStart, camera->fogEnd, camera->transform().position()};
        gl->DrawScene(frameList, frameBatches, camera->View().viewProjection, Lighting(), fog);
        lastStats = frameBatches.Stats();
    } else if (gl->Ready()) {
        gl->DrawSky(Camera::kSkyTop, Camera::kSkyBottom);
        lastStats = DrawStats{};
        lastStats.drawCalls = 1;
        lastStats.triangles = 1;
    }
    gl->EndScene(w, h);
    for (size_t i = 0; i < passes.size(); ++i) {
        // A pass may add or remove passes; run a copy of the callable.
        auto run = passes[i].run;
        if (run) run();
    }
    if (!screenshots.empty()) TakeScreenshots(w, h);
    window->Present();
}

}  // namespace forge
