#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Reflect.h"
#include "engine/data/JsonPath.h"

namespace forge {

class TemplateParser;

// Sets reflected fields from JSON: each field a component (or nested record) declares is read
// from the member of the same name, checked against the field's type and range. Members that
// name no field are refused by RejectUnknown. As a list-element reader it reads one value into
// whatever field it is shown.
class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(TemplateParser& parser, const nlohmann::json& object, const JsonPath& where);
    static JsonFieldReader ForValue(TemplateParser& parser, const nlohmann::json& value, const JsonPath& where);

    // Fails on the first member that is neither a declared field nor one of `reserved`.
    void RejectUnknown(const std::string& owner, const std::vector<std::string_view>& reserved) const;
    // Charges the counts of copies read to the object budget. Called once every field of the
    // component (or record) is read, so a count knows its template whatever their order.
    void ChargeCopies() const;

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
    void BoundedInt(const char* name, int& v, const FieldRange& range) override;
    void BoundedFloat(const char* name, float& v, const FieldRange& range) override;
    void CopyCount(const char* name, int& v, const CustomField& prefab) override;

    // Single values, shared with the reader of object headers (position, layer, ...).
    static bool ReadBool(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);
    static int64_t ReadInteger(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at, int64_t lo,
                               int64_t hi);
    static float ReadFloat(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);
    static std::string ReadString(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);
    static Vector3 ReadVec3(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);
    static Quaternion ReadRotation(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);
    static Color ReadColor(const TemplateParser& p, const nlohmann::json& j, const JsonPath& at);

private:
    JsonFieldReader(TemplateParser& parser, const nlohmann::json* object, const nlohmann::json* single,
                    const JsonPath& where);
    // The value for field `name`, or null when the file leaves the field as it is.
    const nlohmann::json* Take(const char* name, JsonPath& at);

    TemplateParser& parser;
    const nlohmann::json* object;
    const nlohmann::json* single;
    JsonPath where;
    std::vector<std::string> fields;  // every field the type declares, in order
    struct CopyCharge {
        CustomField prefab;
        int64_t copies;
        JsonPath at;
    };
    std::vector<CopyCharge> charges;
};

}  // namespace forge
