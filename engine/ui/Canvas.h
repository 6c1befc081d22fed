#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UIElement.h"

namespace forge {

class CanvasGroup;

// ScreenSpace: the canvas covers the screen and its objects' world positions are screen pixels.
// WorldSpace: the canvas is a flat panel placed by its Transform in the 3D scene (labels and
// rings on the ground); its size comes from its own ScreenRect, in world units.
enum class CanvasMode { ScreenSpace, WorldSpace };
FORGE_ENUM(CanvasMode, ScreenSpace, WorldSpace)

// The root of a tree of screen objects. Children are laid out in the canvas rect and drawn in
// hierarchy order: a parent before its children, siblings in order, so a later sibling is drawn
// over an earlier one and gets the pointer first. Canvases are drawn by ascending sortingOrder
// (world-space canvases before screen-space ones; world-space canvases share their orders with
// world labels, and are drawn far to near within one order).
//
// With a referenceSize, one canvas unit is one pixel of that reference screen and the canvas
// scales with the real one (matchWidthOrHeight 0 follows the width, 1 the height, between them
// a blend), so layouts in pixels look the same on every screen too.
class Canvas : public Component {
public:
    CanvasMode renderMode = CanvasMode::ScreenSpace;
    int sortingOrder = 0;
    Vector2 referenceSize{0, 0};
    float matchWidthOrHeight = 0.5f;
    // A world-space canvas fades with its distance from the camera, as world labels can: from
    // fadeStart on, gone at fadeEnd (fadeEnd 0: drawn at any distance).
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;

    // How much of a world-space canvas shows from `distance` units away.
    float DistanceAlpha(float distance) const;
    // Screen pixels per canvas unit (screen-space); 1 in world space.
    float ScaleFactor() const;
    // The canvas rect's size in canvas units.
    Vector2 CanvasSize() const;
    // The size and the layout frame lengths on this canvas are measured against.
    CanvasMetrics Metrics() const;

    // Lays out the whole tree under this canvas and appends its visible objects in draw order
    // (the canvas object first). With `kept`, what each placed object held before is appended
    // there first, for a pass that puts it back.
    void Layout(std::vector<UIElement>* drawOrder, std::vector<ScreenRect::Kept>* kept = nullptr);
    // Places the canvas itself: covers the screen (screen-space) or takes its ScreenRect's size.
    void LayoutRoot();
    // The canvas rect in its own local units (screen-space: from 0,0 to CanvasSize()).
    const PixelRect& RootRect() const { return rootRect; }

    template <class V>
    void Reflect(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("referenceSize", referenceSize);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("fadeStart", fadeStart);
        v("fadeEnd", fadeEnd);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The objects below the canvas in the order the layout visits them (parents before
    // children, siblings in order; nested canvases and what lies under them left out), with the
    // components the layout reads. Made again when the tree's revision moves on, so a frame's
    // layout reads no component lists; switches are read as it goes, since they change no plan.
    struct PlanNode {
        Transform* transform;
        GameObject* object;
        ScreenRect* rect;
        CanvasGroup* group;
        int parent;  // plan index, -1 for the canvas itself
        int end;     // one past the last node below it
    };
    // What the pass gave a node, for its children.
    struct Placed {
        PixelRect rect;
        float alpha;
        bool interactable;
        int drawIndex;
    };
    void MakePlan();
    void PlanChildren(Transform& node, int parent);

    PixelRect rootRect;
    std::vector<PlanNode> plan;
    std::vector<Placed> placed;  // by plan index, for the pass running
    ScreenRect* ownRect = nullptr;
    CanvasGroup* ownGroup = nullptr;
    uint32_t planRevision = 0;
    bool planMade = false;
};

}  // namespace forge
