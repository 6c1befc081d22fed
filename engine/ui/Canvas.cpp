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

void Canvas::MakePlan() {
    plan.clear();
    ownRect = gameObject().GetComponent<ScreenRect>();
    ownGroup = gameObject().GetComponent<CanvasGroup>();
    PlanChildren(transform(), -1);
    placed.resize(plan.size());
    planRevision = gameObject().TreeRevision();
    planMade = true;
}

void Canvas::PlanChildren(Transform& node, int parent) {
    for (Transform* child : node.Children()) {
        GameObject& g = child->gameObject();
        if (g.GetComponent<Canvas>()) continue;  // a nested canvas lays out its own tree
        const int index = static_cast<int>(plan.size());
        plan.push_back({child, &g, g.GetComponent<ScreenRect>(), g.GetComponent<CanvasGroup>(), parent, 0});
        PlanChildren(*child, index);
        plan[static_cast<size_t>(index)].end = static_cast<int>(plan.size());
    }
}

void Canvas::Layout(std::vector<UIElement>* drawOrder, std::vector<ScreenRect::Kept>* kept) {
    if (!planMade || planRevision != gameObject().TreeRevision()) MakePlan();
    if (kept && ownRect) kept->push_back(ownRect->Keep());
    LayoutRoot();
    float alpha = 1;
    bool interactable = true;
    if (ownGroup) {
        alpha = ownGroup->alpha;
        interactable = ownGroup->interactable;
    }
    int rootIndex = -1;
    if (drawOrder) {
        rootIndex = static_cast<int>(drawOrder->size());
        drawOrder->push_back({&transform(), ownRect, rootRect, this, -1, alpha, interactable});
    }
    const CanvasMetrics metrics = Metrics();
    for (size_t i = 0; i < plan.size();) {
        const PlanNode& node = plan[i];
        if (!node.object->activeSelf() || node.object->IsDestroyQueued()) {
            i = static_cast<size_t>(node.end);  // neither it nor anything below is placed or drawn
            continue;
        }
        const bool top = node.parent < 0;
        const Placed* above = top ? nullptr : &placed[static_cast<size_t>(node.parent)];
        const PixelRect& parentRect = top ? rootRect : above->rect;
        float a = top ? alpha : above->alpha;
        bool on = top ? interactable : above->interactable;
        PixelRect local = parentRect;
        if (node.rect) {
            if (kept) kept->push_back(node.rect->Keep());
            node.rect->ApplyLayout(parentRect, metrics);
            local = node.rect->LocalRect();
        }
        if (node.group) {
            a *= node.group->alpha;
            on = on && node.group->interactable;
        }
        int index = -1;
        if (drawOrder) {
            index = static_cast<int>(drawOrder->size());
            drawOrder->push_back({node.transform, node.rect, local, this, top ? rootIndex : above->drawIndex, a, on});
        }
        placed[i] = {local, a, on, index};
        ++i;
    }
}

void Canvas::OnEnable() { world().GetSystem<UISystem>().AddCanvas(*this); }
void Canvas::OnDisable() {
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->RemoveCanvas(*this);
}

FORGE_COMPONENT(Canvas);

}  // namespace forge
