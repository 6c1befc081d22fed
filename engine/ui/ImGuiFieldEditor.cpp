/*
 * Turns a reflection visit into ImGui widgets that work directly on the visited values, so a
 * change is in the object as soon as its widget reports it. Label supplies the widget text and
 * Edited adds to the count that Edits returns. List and Record call back into this same visitor
 * for their contents, handing the index label down through elementLabel and restoring it
 * afterwards. Method only collects bindings, so DrawMethodButtons has to run after the visit.
 */
#include "engine/ui/ImGuiFieldEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/data/EventList.h"

namespace forge {

ImGuiFieldEditor::ImGuiFieldEditor(Object* owner_, std::function<void(GameObject&)> select_)
    : owner(owner_), select(std::move(select_)) {}

// The result points into name or elementLabel, so it holds only until elementLabel changes. A
// nameless third list element gives "[2]"; with no element label set it gives "##value", which
// ImGui uses as an id without showing text.
const char* ImGuiFieldEditor::Label(const char* name) {
    if (name && *name) return name;
    return elementLabel.empty() ? "##value" : elementLabel.c_str();
}

void ImGuiFieldEditor::Bool(const char* name, bool& v) { Edited(ImGui::Checkbox(Label(name), &v)); }
void ImGuiFieldEditor::Int(const char* name, int& v) { Edited(ImGui::DragInt(Label(name), &v, 0.2f)); }
void ImGuiFieldEditor::Int64(const char* name, int64_t& v) {
    Edited(ImGui::InputScalar(Label(name), ImGuiDataType_S64, &v));
}
void ImGuiFieldEditor::Float(const char* name, float& v) { Edited(ImGui::DragFloat(Label(name), &v, 0.01f)); }
void ImGuiFieldEditor::String(const char* name, std::string& v) { Edited(ImGui::InputText(Label(name), &v)); }
// The vector widgets write through a pointer to the first component, so these types must keep
// their floats contiguous and in order.
void ImGuiFieldEditor::Vec2(const char* name, Vector2& v) { Edited(ImGui::DragFloat2(Label(name), &v.x, 0.01f)); }
void ImGuiFieldEditor::Vec3(const char* name, Vector3& v) { Edited(ImGui::DragFloat3(Label(name), &v.x, 0.01f)); }
void ImGuiFieldEditor::Vec4(const char* name, Vector4& v) { Edited(ImGui::DragFloat4(Label(name), &v.x, 0.01f)); }

void ImGuiFieldEditor::Quat(const char* name, Quaternion& v) {
    // Degrees read better than quaternion numbers; the edit goes back through FromEuler.
    Vector3 e = ToEuler(v);
    // The quaternion is written only on a change; merely showing it must not send it through Euler
    // angles and back every frame, which could shift it by rounding.
    if (ImGui::DragFloat3(Label(name), &e.x, 0.5f)) {
        v = FromEuler(e);
        Edited(true);
    }
}

void ImGuiFieldEditor::ColorValue(const char* name, Color& v) {
    Edited(ImGui::ColorEdit4(Label(name), &v.r, ImGuiColorEditFlags_AlphaBar));
}

void ImGuiFieldEditor::Enum(const char* name, const EnumField& f) {
    int current = f.Get();
    // A value without a name in the enum's table is shown as its number.
    const char* shown = f.info->NameOf(current);
    std::string fallback = std::to_string(current);
    if (ImGui::BeginCombo(Label(name), shown ? shown : fallback.c_str())) {
        for (const auto& [valueName, value] : f.info->values) {
            bool chosen = value == current;
            // Picking the entry that is already chosen neither writes the field nor counts as an
            // edit.
            if (ImGui::Selectable(valueName.c_str(), chosen) && !chosen) {
                f.Set(value);
                Edited(true);
            }
            if (chosen) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
}

// wasSet matters only for a null object: it tells a reference whose object is gone from one that
// never had any.
std::string ImGuiFieldEditor::Describe(const Object* object, bool wasSet) {
    if (!object) return wasSet ? "Missing" : "None";
    if (const auto* g = dynamic_cast<const GameObject*>(object)) return g->name;
    if (const auto* c = dynamic_cast<const Component*>(object))
        return c->gameObject().name + " (" + c->Type().name + ")";
    return "?";
}

void ImGuiFieldEditor::RefValue(const char* name, const RefField& f) {
    Object* target = f.Get();
    ImGui::PushID(Label(name));
    // A non-zero generation marks a Ref that once named something: a null target with generation 3
    // reads "Missing", with generation 0 "None".
    std::string text = Describe(target, *f.generation != 0);
    GameObject* go = dynamic_cast<GameObject*>(target);
    // select takes a GameObject, so a reference to a component jumps to the object carrying it.
    if (auto* c = dynamic_cast<Component*>(target)) go = &c->gameObject();
    if (go && select) {
        if (ImGui::SmallButton(">")) select(*go);
        ImGui::SameLine();
    }
    ImGui::Text("%s: %s", Label(name), text.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.targetType);
    ImGui::PopID();
}

void ImGuiFieldEditor::List(const char* name, const ListAccess& l) {
    size_t count = l.size(l.list);
    std::string header = std::string(Label(name)) + " [" + std::to_string(count) + "]";
    if (!ImGui::TreeNode(header.c_str())) return;
    int size = static_cast<int>(count);
    // Resizing waits for Enter, so typing 12 over a longer list does not first cut it to 1 element
    // and lose the rest.
    if (ImGui::InputInt("size", &size, 1, 1, ImGuiInputTextFlags_EnterReturnsTrue) && size >= 0 &&
        static_cast<size_t>(size) != count) {
        l.resize(l.list, static_cast<size_t>(size));
        // The loop below must run to the new size, or a shrunken list would be visited past its
        // end in this frame.
        count = static_cast<size_t>(size);
        Edited(true);
    }
    std::string saved = elementLabel;
    for (size_t i = 0; i < count; ++i) {
        // Elements can hold fields with equal names; the index in the id stack keeps their widgets
        // apart.
        ImGui::PushID(static_cast<int>(i));
        elementLabel = "[" + std::to_string(i) + "]";
        l.visitElement(l.list, i, *this);
        ImGui::PopID();
    }
    elementLabel = saved;
    ImGui::TreePop();
}

void ImGuiFieldEditor::Record(const char* name, const RecordAccess& r) {
    if (!ImGui::TreeNode(Label(name))) return;
    std::string saved = elementLabel;
    // Nameless fields inside the record must not take over the index of the list element around
    // it. The node's own label is read before this clears it.
    elementLabel.clear();
    r.visit(r.record, *this);
    elementLabel = saved;
    ImGui::TreePop();
}

void ImGuiFieldEditor::Custom(const char* name, const CustomField& c) {
    // The tag is the only evidence of what c.value points at, so the cast below is valid only
    // after this match.
    if (std::string_view(c.tag) == CustomFieldTraits<EventList>::tag) {
        auto& list = *static_cast<EventList*>(c.value);
        std::string header = std::string(Label(name)) + " (" + std::to_string(list.Count()) + " calls)";
        if (!ImGui::TreeNode(header.c_str())) return;
        for (const EventList::Call& call : list.Calls()) {
            std::string target = Describe(call.target.Get(), !call.target.IsUnset());
            ImGui::BulletText("%s.%s", target.c_str(), call.method ? call.method->name : "?");
        }
        // Lets a designer try the wiring without playing up to the moment it fires.
        if (!list.Empty() && ImGui::SmallButton("Run")) list.Invoke();
        ImGui::TreePop();
        return;
    }
    ImGui::TextDisabled("%s: (%s)", Label(name), c.tag);
}

void ImGuiFieldEditor::Method(const MethodBinding& m) {
    // The buttons have no argument to offer, so methods that expect one are not kept.
    if (m.argKind == MethodArgKind::None) methods.push_back(m);
}

// The collected methods are not cleared here; an editor used for a second visit would show the
// buttons of both.
void ImGuiFieldEditor::DrawMethodButtons() {
    if (!owner) return;
    for (size_t i = 0; i < methods.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        std::string label = std::string(methods[i].name) + "()";
        if (ImGui::SmallButton(label.c_str())) methods[i].call(*owner, MethodArg{});
    }
}

}  // namespace forge
