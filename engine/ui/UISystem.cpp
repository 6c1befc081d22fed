#include "engine/ui/UISystem.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/TextMesh.h"

namespace forge {

UISystem::UISystem(World& w) : world(w) {}

UISystem::~UISystem() {
    // The RenderSystem may go first, and it never runs a pass again once the World is being
    // torn down, so the pass is left to it. The layer's window side lets go of the window.
    imgui.reset();
}

// ---- registration -------------------------------------------------------------------------------

void UISystem::AddCanvas(Canvas& canvas) {
    Ref<Canvas> ref(canvas);
    if (std::find(canvases.begin(), canvases.end(), ref) == canvases.end()) canvases.push_back(ref);
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    Ref<Canvas> ref(canvas);
    canvases.erase(std::remove(canvases.begin(), canvases.end(), ref), canvases.end());
}

void UISystem::AddTextMesh(TextMesh& label) {
    Ref<TextMesh> ref(label);
    if (std::find(labels.begin(), labels.end(), ref) == labels.end()) labels.push_back(ref);
}

void UISystem::RemoveTextMesh(TextMesh& label) {
    Ref<TextMesh> ref(label);
    labels.erase(std::remove(labels.begin(), labels.end(), ref), labels.end());
}

void UISystem::Prune() {
    // A registration reads null only once its object has gone; with nothing gone since the last
    // look there is nothing to drop (and every walk skips a null one anyway).
    const uint64_t removals = ObjectTable::Get().Removals();
    if (removals == prunedAtRemovals) return;
    prunedAtRemovals = removals;
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    std::erase_if(labels, [](const Ref<TextMesh>& l) { return !l; });
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    CollectCanvases(out);
    return out;
}

void UISystem::CollectCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (const Ref<Canvas>& r : canvases)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    const auto before = [](const Canvas* a, const Canvas* b) {
        bool aWorld = a->renderMode == CanvasMode::WorldSpace, bWorld = b->renderMode == CanvasMode::WorldSpace;
        if (aWorld != bWorld) return aWorld;
        return a->sortingOrder < b->sortingOrder;
    };
    // A stable insertion sort: a scene has a handful of canvases, and unlike a stable sort of
    // the library it needs no buffer of its own.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

std::vector<TextMesh*> UISystem::TextMeshes() const {
    std::vector<TextMesh*> out;
    for (const Ref<TextMesh>& r : labels)
        if (TextMesh* l = r.Get(); l && l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

// ---- the frame ----------------------------------------------------------------------------------

const std::vector<UIElement>& UISystem::Layout(std::vector<ScreenRect::Kept>* kept) {
    Prune();
    drawOrder.clear();
    // Into a list kept for it, so that the layout of a frame allocates nothing.
    CollectCanvases(layoutCanvases);
    for (size_t i = 0; i < layoutCanvases.size(); ++i) layoutCanvases[i]->Layout(&drawOrder, kept);
    return drawOrder;
}

Component* UISystem::WidgetAt(Vector2 screenPoint) { return PointerRouter::HitTest(Layout(), screenPoint); }

void UISystem::EarlyUpdate() {
    if (world.input().KeyDown(Key::F1)) overlayVisible = !overlayVisible;
    pointer.Route(world.input(), Layout());
}

ImDrawData* UISystem::DrawFrame() {
    if (!imgui) imgui = std::make_unique<ImGuiLayer>();
    // The widgets are drawn where a layout now puts them (a tween may have moved one since the
    // frame began), but the game goes on from the layout of the frame's start: a headless run
    // never lays out here, and a window must play as it does. So what this pass changes is put
    // back once the widgets are drawn.
    drawKept.clear();
    const std::vector<UIElement>& order = Layout(&drawKept);
    Vector2 screen(static_cast<float>(world.screen().width), static_cast<float>(world.screen().height));
    imgui->BeginFrame(screen, world.time().unscaledDeltaTime);

    PaintTarget target;
    target.list = ImGui::GetBackgroundDrawList();
    target.screenSize = screen;
    target.pointsPerPixel = imgui->PointsPerPixel();
    if (RenderSystem* render = world.FindSystem<RenderSystem>()) target.camera = render->MainCamera();
    ImGuiLayer* layer = imgui.get();
    target.textureId = [layer](const Texture& t) { return layer->TextureFor(t); };
    painter.Paint(order, TextMeshes(), pointer, target);
    for (auto k = drawKept.rbegin(); k != drawKept.rend(); ++k) ScreenRect::PutBack(*k);
    if (overlayVisible) {
        DrawDebugLines(target);
        overlay.Draw(world);
    }
    return imgui->EndFrame();
}

void UISystem::DrawDebugLines(const PaintTarget& target) {
    const DebugLines* lines = world.FindSystem<DebugLines>();
    if (!lines || !target.camera || lines->Current().empty()) return;
    const Camera& camera = *target.camera;
    const Vector3 eye = camera.transform().position();
    const Vector3 ahead = camera.transform().forward();
    const float nearest = std::max(camera.nearClipPlane, 1e-3f);
    const float k = target.pointsPerPixel;
    for (const DebugLines::Line& line : lines->Current()) {
        // Cut off the part behind the camera, which would project mirrored onto the screen.
        Vector3 a = line.from, b = line.to;
        const float da = glm::dot(a - eye, ahead), db = glm::dot(b - eye, ahead);
        if (da < nearest && db < nearest) continue;
        if (da < nearest) a = a + (b - a) * ((nearest - da) / (db - da));
        if (db < nearest) b = b + (a - b) * ((nearest - db) / (da - db));
        const Vector3 sa = camera.WorldToScreenPoint(a), sb = camera.WorldToScreenPoint(b);
        const ImVec2 pa(sa.x * k, (target.screenSize.y - sa.y) * k), pb(sb.x * k, (target.screenSize.y - sb.y) * k);
        const Color& c = line.color;
        target.list->AddLine(pa, pb, ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)), 2.0f * k);
    }
}

void UISystem::ScreenPass() {
    ImDrawData* data = DrawFrame();
    imgui->RenderToWindow(data);
}

bool UISystem::AttachToWindow(std::unique_ptr<ImGuiPlatform> platform) {
    if (attached) return true;
    if (world.backends().window->IsHeadless() || !platform) return false;
    world.backends().window->MakeContextCurrent();
    if (!imgui) imgui = std::make_unique<ImGuiLayer>();
    ImGuiLayer* layer = imgui.get();
    auto consume = [this, layer](const ImGuiWindowEvent& e) {
        using Kind = ImGuiWindowEvent::Kind;
        bool wanted = (e.kind == Kind::Pointer && layer->WantsMouse()) || (e.kind == Kind::Keyboard && layer->WantsKeyboard());
        // F1 always reaches the game input, so the overlay can be closed from any field.
        bool toggle = e.kind == Kind::Keyboard && e.key == Key::F1;
        return overlayVisible && wanted && !toggle;
    };
    if (!imgui->AttachWindow(std::move(platform), consume)) {
        LogError("UI: Dear ImGui could not start on the window's OpenGL context; widgets are not drawn");
        return false;
    }
    world.GetSystem<RenderSystem>().AddScreenPass(kScreenPassOrder, [this] { ScreenPass(); });
    attached = true;
    return true;
}

}  // namespace forge
