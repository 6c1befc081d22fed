#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DistanceFade.h"
#include "engine/ui/UISystem.h"

namespace forge {

float Canvas::DistanceAlpha(float distance) const { return DistanceFadeAlpha(fadeStart, fadeEnd, distance); }

float Canvas::ScaleFactor() const {
    if (renderMode != CanvasMode::ScreenSpace) return 1.0f;
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1.0f;
    const ScreenState& screen = world().screen();
    // Scaled by the screen's layout frame (its largest portrait rect, see ScreenUnit), not the
    // whole screen: a landscape window shows reference-sized widgets as large as a phone of its
    // height would, instead of enlarging them with its width until they run into each other.
    const CanvasMetrics frame = CanvasMetrics::Screen(
        Vector2(static_cast<float>(std::max(screen.width, 1)), static_cast<float>(std::max(screen.height, 1))));
    // Blending in log space keeps the blend symmetric: halfway between a screen twice as wide
    // and one twice as tall is no scaling, not 1.25.
    float logWidth = std::log2(frame.frame.x / referenceSize.x);
    float logHeight = std::log2(frame.frame.y / referenceSize.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::CanvasSize() const {
    if (renderMode == CanvasMode::ScreenSpace) {
        const ScreenState& screen = world().screen();
        return Vector2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / ScaleFactor();
    }
    if (const ScreenRect* r = gameObject().GetComponent<ScreenRect>())
        return ScreenRect::ToCanvasUnits(r->size, ScreenUnit::Pixels, Vector2(0, 0));
    return {100, 100};
}

CanvasMetrics Canvas::Metrics() const {
    Vector2 size = CanvasSize();
    return renderMode == CanvasMode::ScreenSpace ? CanvasMetrics::Screen(size) : CanvasMetrics(size);
}

void Canvas::LayoutRoot() {
    Vector2 size = CanvasSize();
    ScreenRect* own = gameObject().GetComponent<ScreenRect>();
    Transform& t = transform();
    if (renderMode == CanvasMode::ScreenSpace) {
        // World positions under a screen canvas are screen pixels: the canvas sits at the
        // origin, unrotated, scaled by pixels per canvas unit.
        float s = ScaleFactor();
        if (t.position() != Vector3(0, 0, 0)) t.SetPosition({0, 0, 0});
        if (t.rotation() != IdentityRotation()) t.SetRotation(IdentityRotation());
        if (t.localScale() != Vector3(s, s, s)) t.SetLocalScale({s, s, s});
        rootRect = {0, 0, size.x, size.y};
    } else {
        Vector2 pivot = own ? own->pivot : Vector2(0.5f, 0.5f);
        rootRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    if (own) own->SetLayoutResult(rootRect);
}

void Canvas::Layout(std::vector<UIElement>* drawOrder, std::vector<ScreenRect::Kept>* kept) {
    if (kept)
        if (ScreenRect* own = gameObject().GetComponent<ScreenRect>()) kept->push_back(own->Keep());
    LayoutRoot();
    float alpha = 1;
    bool interactable = true;
    if (const CanvasGroup* g = gameObject().GetComponent<CanvasGroup>()) {
        alpha = g->alpha;
        interactable = g->interactable;
    }
    int rootIndex = -1;
    if (drawOrder) {
        rootIndex = static_cast<int>(drawOrder->size());
        drawOrder->push_back({&transform(), gameObject().GetComponent<ScreenRect>(), rootRect, this, -1, alpha,
                              interactable});
    }
    LayoutChildren(transform(), rootRect, Metrics(), rootIndex, alpha, interactable, drawOrder, kept);
}

void Canvas::LayoutChildren(Transform& node, const PixelRect& parentRect, const CanvasMetrics& canvasSize, int parentIndex,
                            float alpha, bool interactable, std::vector<UIElement>* out,
                            std::vector<ScreenRect::Kept>* kept) {
    const std::vector<Transform*>& children = node.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        Transform& child = *children[i];
        GameObject& g = child.gameObject();
        if (!g.activeSelf() || g.IsDestroyQueued()) continue;
        if (g.GetComponent<Canvas>()) continue;  // a nested canvas lays out its own tree
        ScreenRect* rect = g.GetComponent<ScreenRect>();
        PixelRect local = parentRect;
        if (rect) {
            if (kept) kept->push_back(rect->Keep());
            rect->ApplyLayout(parentRect, canvasSize);
            local = rect->LocalRect();
        }
        float a = alpha;
        bool on = interactable;
        if (const CanvasGroup* group = g.GetComponent<CanvasGroup>()) {
            a *= group->alpha;
            on = on && group->interactable;
        }
        int index = -1;
        if (out) {
            index = static_cast<int>(out->size());
            out->push_back({&child, rect, local, this, parentIndex, a, on});
        }
        LayoutChildren(child, local, canvasSize, index, a, on, out, kept);
    }
}

void Canvas::OnEnable() { world().GetSystem<UISystem>().AddCanvas(*this); }
void Canvas::OnDisable() {
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->RemoveCanvas(*this);
}

FORGE_COMPONENT(Canvas);

}  // namespace forge
