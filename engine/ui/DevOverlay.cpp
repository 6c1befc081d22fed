/*
 * Draws a developer window over the running World: frame and render figures, a time scale slider,
 * navmesh outlines, the object tree and an inspector. Draw is the entry and has to run inside an
 * ImGui frame. It walks the root objects through DrawNode, where a click sets `selected`, then
 * hands the selected object to DrawInspector. Values behind setters are edited as local copies and
 * written back only when a widget reports a change.
 */
#include "engine/ui/DevOverlay.h"

#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ImGuiFieldEditor.h"

namespace forge {

namespace {
// Beyond this many rows the tree is cut short: a pool of thousands of copies would make the
// overlay itself the slowest thing in the frame.
constexpr int kMaxTreeRows = 2000;
}  // namespace

void DevOverlay::Select(GameObject* object) { selected = object; }

namespace {
// The navmesh's outlines projected through the main camera onto ImGui's background layer: the
// scene is left untouched, so a session with the overlay open replays like one without.
void DrawNavMeshOutlines(World& world, const NavSystem& nav) {
    const Camera* camera = Camera::main();
    if (!camera || world.screen().height <= 0) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Projected points are in screen pixels while ImGui draws in its own display units, and the
    // two can differ. A screen 2000 pixels wide shown in 1000 units gives sx = 0.5.
    const float sx = display.x / static_cast<float>(world.screen().width);
    const float sy = display.y / static_cast<float>(world.screen().height);
    const std::vector<Vector3> edges = nav.DebugEdges();
    const ImU32 colour = IM_COL32(20, 200, 90, 220);
    // The edges are a flat list of point pairs, hence the step of 2. Testing i + 1 rather than
    // subtracting from size() keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const Vector3 a = camera->WorldToScreenPoint(edges[i] + Vector3(0, 0.05f, 0));
        const Vector3 b = camera->WorldToScreenPoint(edges[i + 1] + Vector3(0, 0.05f, 0));
        if (a.z <= camera->nearClipPlane || b.z <= camera->nearClipPlane) continue;  // behind the camera
        // Screen points count up from the bottom; ImGui counts down from the top.
        draw->AddLine(ImVec2(a.x * sx, display.y - a.y * sy), ImVec2(b.x * sx, display.y - b.y * sy), colour, 1.5f);
    }
}
}  // namespace

void DevOverlay::Draw(World& world) {
    float dt = world.time().unscaledDeltaTime;
    // A running average that moves a tenth of the way to each new time: 10 ms followed by a 20 ms
    // frame reads 11 ms. The first frame is taken whole. Unscaled time keeps the slider below from
    // changing the figure.
    averageFrame = averageFrame <= 0 ? dt : averageFrame + (dt - averageFrame) * 0.1f;

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.92f);
    // Begin returns false while the window is collapsed, and End is still required then. The
    // navmesh outlines are drawn further down, so they disappear along with the window's contents.
    if (!ImGui::Begin("Developer (F1)")) {
        ImGui::End();
        return;
    }
    float ms = averageFrame * 1000.0f;
    ImGui::Text("Frame %.2f ms (%.0f fps)   #%llu", ms, averageFrame > 0 ? 1.0f / averageFrame : 0.0f,
                static_cast<unsigned long long>(world.time().frameCount));
    ImGui::Text("Objects %zu   Screen %d x %d", world.ObjectCount(), world.screen().width, world.screen().height);
    if (const auto* render = world.FindSystem<RenderSystem>()) {
        const DrawStats& d = render->LastFrameStats();
        ImGui::Text("Draw calls %u   Batches %u (%u meshes)", d.drawCalls, d.batches, d.meshes);
        ImGui::Text("Triangles %llu", static_cast<unsigned long long>(d.triangles));
    }
    float scale = world.time().timeScale;
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) world.time().timeScale = scale;
    if (NavSystem* nav = world.FindSystem<NavSystem>()) {
        bool show = nav->ShowNavMesh();
        if (ImGui::Checkbox("navmesh", &show)) nav->SetShowNavMesh(show);
        if (show) DrawNavMeshOutlines(world, *nav);
        const NavBakeReport& bake = nav->LastBake();
        ImGui::SameLine();
        if (bake.baked)
            ImGui::TextDisabled("%d polygons, %zu agents, %.1f ms%s", bake.polygons, nav->AgentCount(), bake.milliseconds,
                                bake.fromCache ? " (cached)" : "");
        else
            ImGui::TextDisabled("%s", bake.error.empty() ? "no navmesh" : bake.error.c_str());
    }

    if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("tree", ImVec2(0, 220), true);
        // Counts rows at every depth for this frame, since DrawNode raises it too. A closed node
        // costs one row however many objects lie below it.
        shownNodes = 0;
        for (const auto& o : world.Objects()) {
            if (o->Parent() || o->IsDestroyQueued()) continue;
            if (shownNodes >= kMaxTreeRows) {
                ImGui::TextDisabled("... more objects not shown");
                break;
            }
            DrawNode(*o, 0);
        }
        ImGui::EndChild();
    }
    // Looked up after the tree, so a click made there shows in the inspector in the same frame.
    if (GameObject* g = selected.Get()) {
        if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) DrawInspector(*g);
    }
    ImGui::End();
}

void DevOverlay::DrawNode(GameObject& object, int depth) {
    ++shownNodes;
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick |
                               ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf pushes nothing onto ImGui's tree stack, so the early return below may skip TreePop
    // for it even when TreeNodeEx reports it open.
    if (object.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    bool inactive = !object.ActiveInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The creation index serves as the ID instead of the name, so renaming an object in the
    // inspector does not close its node.
    bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(object.CreationIndex())), flags,
                                  "%s", object.name.c_str());
    if (inactive) ImGui::PopStyleColor();
    // A click that opens or closes the node counts as a click on the item as well, so it is
    // excluded to leave the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = &object;
    if (!open || object.ChildCount() == 0) return;
    // Reaching the row limit ends the loop but still runs TreePop, which must match the push made
    // by the open node.
    for (size_t i = 0; i < object.ChildCount() && shownNodes < kMaxTreeRows; ++i) DrawNode(object.Child(i), depth + 1);
    ImGui::TreePop();
}

void DevOverlay::DrawInspector(GameObject& object) {
    // The labels below are the same for every object. The index keeps their ImGui state apart, so
    // an edit in progress does not carry over when the selection changes.
    ImGui::PushID(static_cast<int>(object.CreationIndex()));
    ImGui::InputText("name", &object.name);
    ImGui::InputText("tag", &object.tag);
    bool active = object.activeSelf();
    if (ImGui::Checkbox("active", &active)) object.SetActive(active);
    ImGui::SameLine();
    int layer = object.layer();
    ImGui::SetNextItemWidth(80);
    if (ImGui::DragInt("layer", &layer, 0.1f, 0, 31)) object.SetLayer(layer);

    Transform& t = object.transform();
    if (ImGui::TreeNodeEx("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        Vector3 p = t.localPosition();
        // DragFloat3 treats &p.x as an array of three floats, which relies on x, y and z lying
        // next to each other in Vector3.
        if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.SetLocalPosition(p);
        Vector3 e = t.localEulerAngles();
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.SetLocalEulerAngles(e);
        Vector3 s = t.localScale();
        if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.SetLocalScale(s);
        ImGui::TreePop();
    }
    // Changes only the selection: the rest of this pass goes on drawing `object`.
    auto select = [this](GameObject& g) { selected = &g; };
    int index = 0;
    for (const auto& c : object.Components()) {
        Component& component = *c;
        if (&component == &t) continue;
        // Two components of one type would otherwise share IDs, as would every "##enabled"
        // checkbox, whose label is hidden by the ##.
        ImGui::PushID(index++);
        bool enabled = component.enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) component.SetEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::TreeNodeEx(component.Type().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGuiFieldEditor editor(&component, select);
            // The component's reflection feeds its fields to the editor, in the way
            // Button::Reflect calls v(name, field), so a newly reflected field needs no change
            // here.
            component.Type().reflect(component, editor);
            editor.DrawMethodButtons();
            edits += editor.Edits();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

}  // namespace forge
