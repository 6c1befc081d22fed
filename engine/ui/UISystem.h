#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/ImGuiPlatform.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIPainter.h"

struct ImDrawData;

namespace forge {

class Canvas;
class ImGuiLayer;
class TextMesh;

// Runs the screen widgets of one World. Every frame, right after input (EarlyUpdate), it lays
// out every canvas and routes the pointer to buttons and joysticks, headless or not. In window
// mode it draws the widgets (and the F1 developer overlay) with Dear ImGui in a screen pass
// after the 3D scene. Canvases and world labels join it while enabled; it is made by the first
// of them, or by the app.
//
// Window mode: the platform that opens the window attaches the World's UISystem to it
// (AttachToWindow with its ImGuiPlatform), making the system if there is none yet.
class UISystem : public WorldSystem {
public:
    // Screen pass order: the widgets draw after lower orders (the scene's own passes).
    static constexpr int kScreenPassOrder = 100;

    explicit UISystem(World& world);
    ~UISystem() override;

    void EarlyUpdate() override;

    // Lays out every canvas now; the visible screen objects in draw order (valid until the
    // next layout). With `kept`, what it changes on each placed object is noted there first.
    const std::vector<UIElement>& Layout(std::vector<ScreenRect::Kept>* kept = nullptr);
    // The widget a press at this screen point would go to (see PointerRouter::HitTest).
    Component* WidgetAt(Vector2 screenPoint);
    // A widget holds the pointer (game code that reads the raw pointer can ignore such
    // presses, as a drag control should when the finger went down on a button).
    bool PointerCaptured() const { return pointer.Captured(); }
    const PointerRouter& Pointer() const { return pointer; }

    // The developer overlay: toggled with F1 (scripted input too); drawn in window frames and
    // in DrawFrame().
    bool OverlayVisible() const { return overlayVisible; }
    void SetOverlayVisible(bool visible) { overlayVisible = visible; }
    DevOverlay& Overlay() { return overlay; }

    // Builds one frame of widgets (and the overlay when shown) into Dear ImGui draw lists and
    // returns them. Headless this needs no window and no GL: tests read the geometry. In window
    // mode the screen pass calls it and then draws the lists.
    ImDrawData* DrawFrame();

    // Window mode: ImGui on the World's window through `platform` (its window side) and a
    // screen pass on the RenderSystem. Call with the window's GL context current. False, with
    // one log line, when the World is headless or ImGui cannot start on the window.
    bool AttachToWindow(std::unique_ptr<ImGuiPlatform> platform);
    bool AttachedToWindow() const { return attached; }

    // Registration, from Canvas and TextMesh while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddTextMesh(TextMesh& label);
    void RemoveTextMesh(TextMesh& label);
    // Enabled canvases in draw order: world-space ones, then screen-space ones by
    // sortingOrder (equal orders in the order they were enabled).
    std::vector<Canvas*> Canvases() const;
    std::vector<TextMesh*> TextMeshes() const;

private:
    void Prune();
    // Canvases() into `out`, which keeps its room from frame to frame.
    void CollectCanvases(std::vector<Canvas*>& out) const;
    void ScreenPass();
    // The developer lines of this frame, over the scene; only while the overlay is open.
    void DrawDebugLines(const PaintTarget& target);

    World& world;
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<TextMesh>> labels;
    std::vector<UIElement> drawOrder;
    std::vector<Canvas*> layoutCanvases;
    std::vector<ScreenRect::Kept> drawKept;  // what a draw's own layout changed, to put back
    uint64_t prunedAtRemovals = ~uint64_t{0};
    PointerRouter pointer;
    UIPainter painter;
    DevOverlay overlay;
    std::unique_ptr<ImGuiLayer> imgui;
    bool overlayVisible = false;
    bool attached = false;
};

}  // namespace forge
