#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace forge {

class GameObject;
class Object;

// Draws an ImGui editor for every reflected field it visits and writes edits straight into the
// field: checkboxes, drag boxes, text fields, colour pickers, enum combos; Refs show what they
// point at (with a button that selects it), lists and nested records open as trees, event
// lists show their calls, and parameterless declared methods become buttons.
// Must run inside an ImGui frame.
class ImGuiFieldEditor : public FieldVisitor {
public:
    // `owner` is the object whose methods the buttons call; `select` jumps the overlay to the
    // object a Ref names.
    ImGuiFieldEditor(Object* owner, std::function<void(GameObject&)> select);

    void Bool(const char* name, bool& v) override;
    void Int(const char* name, int& v) override;
    void Int64(const char* name, int64_t& v) override;
    void Float(const char* name, float& v) override;
    void String(const char* name, std::string& v) override;
    void Vec2(const char* name, Vector2& v) override;
    void Vec3(const char* name, Vector3& v) override;
    void Vec4(const char* name, Vector4& v) override;
    void Quat(const char* name, Quaternion& v) override;
    void ColorValue(const char* name, Color& v) override;
    void Enum(const char* name, const EnumField& f) override;
    void RefValue(const char* name, const RefField& f) override;
    void List(const char* name, const ListAccess& l) override;
    void Record(const char* name, const RecordAccess& r) override;
    void Custom(const char* name, const CustomField& c) override;
    void Method(const MethodBinding& m) override;

    // Buttons for the parameterless methods seen during the visit, on one row.
    void DrawMethodButtons();

    // Number of fields changed by the user during this visit.
    int Edits() const { return edits; }
    // A short text for what a Ref names: "Player", "Player (Rigidbody)", "None", "Missing".
    static std::string Describe(const Object* object, bool wasSet);

private:
    // The label for a field: list elements come without a name and are shown by index.
    const char* Label(const char* name);
    void Edited(bool changed) { edits += changed ? 1 : 0; }

    Object* owner;
    std::function<void(GameObject&)> select;
    std::string elementLabel;
    std::vector<MethodBinding> methods;
    int edits = 0;
};

}  // namespace forge
