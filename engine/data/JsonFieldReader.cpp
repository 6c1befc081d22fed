/*
 * Sets reflected fields from JSON values and refuses what does not fit, giving the JSON path in
 * the message. Each visitor method asks Take for its member; null leaves the field's current value
 * alone, otherwise a value such as a float is checked by its Read function before it is assigned.
 * Take also records the names it was asked for, so RejectUnknown is of use only after the type has
 * visited its fields. Lists and records recurse through further readers, and copy counts wait in
 * charges until ChargeCopies runs.
 */
#include "engine/data/JsonFieldReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/JsonLoader.h"
#include "engine/data/TemplateParser.h"

namespace forge {

using json = nlohmann::json;

namespace {

std::string Got(const json& j) { return ", got " + JsonLoader::Describe(j); }

// "(anonymous namespace)::Settings" reads as "Settings" in a message.
std::string ShortName(const char* full) {
    // The search for the last "::" starts at the first '<', so scopes inside template arguments
    // are not cut: "a::Box<b::C>" gives "Box<b::C>".
    std::string s = full;
    size_t angle = s.find('<');
    size_t cut = s.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? s : s.substr(cut + 2);
}

template <int N>
glm::vec<N, float> ReadFloats(const TemplateParser& p, const json& j, const JsonPath& at) {
    if (!j.is_array() || j.size() != N) p.Fail(at, "expected an array of " + std::to_string(N) + " numbers" + Got(j));
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = JsonFieldReader::ReadFloat(p, j[static_cast<size_t>(i)], at.Index(static_cast<size_t>(i)));
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Exactly one of object and single is non-null at the start, and that choice decides how Take
// behaves. Both point into the caller's JSON, which must outlive the reader.
JsonFieldReader::JsonFieldReader(TemplateParser& parser, const json* object, const json* single, const JsonPath& where)
    : parser(parser), object(object), single(single), where(where) {}

JsonFieldReader::JsonFieldReader(TemplateParser& parser, const json& object, const JsonPath& where)
    : JsonFieldReader(parser, &object, nullptr, where) {}

JsonFieldReader JsonFieldReader::ForValue(TemplateParser& parser, const json& value, const JsonPath& where) {
    return JsonFieldReader(parser, nullptr, &value, where);
}

const json* JsonFieldReader::Take(const char* name, JsonPath& at) {
    if (single) {
        at = where;
        const json* v = single;
        single = nullptr;  // one value, one field
        return v;
    }
    // A value reader ends here once its value was taken: a second field shown to it gets null and
    // stays unchanged.
    if (!object) return nullptr;
    // Recorded before the lookup, so fields missing from the JSON still count as known and appear
    // in the message of RejectUnknown.
    fields.emplace_back(name);
    auto it = object->find(name);
    if (it == object->end()) return nullptr;
    at = where.Key(name);
    return &*it;
}

void JsonFieldReader::RejectUnknown(const std::string& owner, const std::vector<std::string_view>& reserved) const {
    if (!object) return;
    for (auto it = object->begin(); it != object->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        if (std::find(fields.begin(), fields.end(), key) != fields.end()) continue;
        std::string known;
        for (const std::string& f : fields) known += (known.empty() ? "" : ", ") + f;
        parser.Fail(where.Key(key), owner + " has no field \"" + key + "\"" +
                                        (known.empty() ? std::string(" (it has no fields to set)") : " (its fields: " + known + ")"));
    }
}

// ---- single values ---------------------------------------------------------------------------

bool JsonFieldReader::ReadBool(const TemplateParser& p, const json& j, const JsonPath& at) {
    if (!j.is_boolean()) p.Fail(at, "expected true or false" + Got(j));
    return j.get<bool>();
}

int64_t JsonFieldReader::ReadInteger(const TemplateParser& p, const json& j, const JsonPath& at, int64_t lo, int64_t hi) {
    // A literal with a fraction or exponent, such as 3.0, is stored as a float and refused here.
    if (!j.is_number_integer()) p.Fail(at, "expected an integer" + Got(j));
    bool inRange;
    int64_t v = 0;
    // The parser stores non-negative integers as unsigned, up to 2^64 - 1. They are compared as
    // uint64_t because a value above the int64_t range would turn negative in the cast; hi is
    // tested for its sign first, since a negative hi would convert to a huge limit.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        inRange = hi >= 0 && u <= static_cast<uint64_t>(hi);
        v = inRange ? static_cast<int64_t>(u) : 0;
    } else {
        v = j.get<int64_t>();
        inRange = v >= lo && v <= hi;
    }
    if (!inRange) p.Fail(at, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + Got(j));
    return v;
}

float JsonFieldReader::ReadFloat(const TemplateParser& p, const json& j, const JsonPath& at) {
    if (!j.is_number()) p.Fail(at, "expected a number" + Got(j));
    double d = j.get<double>();
    // Checked while still a double: 1e39 is a finite double but beyond float, and converting it
    // would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        p.Fail(at, "expected a number from -3.4e38 to 3.4e38" + Got(j));
    return static_cast<float>(d);
}

std::string JsonFieldReader::ReadString(const TemplateParser& p, const json& j, const JsonPath& at) {
    if (!j.is_string()) p.Fail(at, "expected a string" + Got(j));
    return j.get<std::string>();
}

Vector3 JsonFieldReader::ReadVec3(const TemplateParser& p, const json& j, const JsonPath& at) {
    return ReadFloats<3>(p, j, at);
}

Quaternion JsonFieldReader::ReadRotation(const TemplateParser& p, const json& j, const JsonPath& at) {
    if (j.is_array() && j.size() == 3) return FromEuler(ReadFloats<3>(p, j, at));
    if (j.is_array() && j.size() == 4) {
        Vector4 v = ReadFloats<4>(p, j, at);
        // The JSON order is x, y, z, w, but the constructor takes w first.
        Quaternion q(v.w, v.x, v.y, v.z);
        float length = glm::length(q);
        // Written as a negated comparison so that NaN fails as well. Finite components can still
        // give an infinite length: squaring 1e30 overflows a float. What passes is normalized, so
        // [0, 0, 0, 2] becomes [0, 0, 0, 1].
        if (!(length > 1e-6f) || !std::isfinite(length)) p.Fail(at, "expected a quaternion of non-zero length" + Got(j));
        return glm::normalize(q);
    }
    // No return follows, so this function relies on Fail not coming back, as do the checks in the
    // other Read functions, which go on to use the value.
    p.Fail(at, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]" + Got(j));
}

Color JsonFieldReader::ReadColor(const TemplateParser& p, const json& j, const JsonPath& at) {
    const std::string expected = "expected a colour [r, g, b, a], [r, g, b], \"#rrggbbaa\" or \"#rrggbb\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') p.Fail(at, expected + Got(j));
        float c[4] = {1, 1, 1, 1};
        // i steps over pairs of digits after the '#', k over the channels. The length check above
        // keeps s[i + 1] inside the string. "#ff8000" gives 1, 128 / 255 (about 0.502) and 0, and
        // alpha keeps its initial 1.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) p.Fail(at, expected + Got(j));
            c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) p.Fail(at, expected + Got(j));
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        c[i] = ReadFloat(p, j[i], at.Index(i));
        if (c[i] < 0.0f || c[i] > 1.0f) p.Fail(at.Index(i), "expected a colour channel from 0 to 1" + Got(j[i]));
    }
    return Color(c[0], c[1], c[2], c[3]);
}

// ---- fields ----------------------------------------------------------------------------------

void JsonFieldReader::Bool(const char* name, bool& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadBool(parser, *j, at);
}

void JsonFieldReader::Int(const char* name, int& v) {
    JsonPath at;
    if (const json* j = Take(name, at))
        v = static_cast<int>(ReadInteger(parser, *j, at, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void JsonFieldReader::Int64(const char* name, int64_t& v) {
    JsonPath at;
    if (const json* j = Take(name, at))
        v = ReadInteger(parser, *j, at, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

void JsonFieldReader::Float(const char* name, float& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadFloat(parser, *j, at);
}

void JsonFieldReader::String(const char* name, std::string& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadString(parser, *j, at);
}

void JsonFieldReader::Vec2(const char* name, Vector2& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadFloats<2>(parser, *j, at);
}

void JsonFieldReader::Vec3(const char* name, Vector3& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadFloats<3>(parser, *j, at);
}

void JsonFieldReader::Vec4(const char* name, Vector4& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadFloats<4>(parser, *j, at);
}

void JsonFieldReader::Quat(const char* name, Quaternion& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadRotation(parser, *j, at);
}

void JsonFieldReader::ColorValue(const char* name, Color& v) {
    JsonPath at;
    if (const json* j = Take(name, at)) v = ReadColor(parser, *j, at);
}

void JsonFieldReader::Enum(const char* name, const EnumField& f) {
    JsonPath at;
    const json* j = Take(name, at);
    if (!j) return;
    const EnumInfo& info = *f.info;
    int value = 0;
    // A name is tried first. An unknown name is no integer either, so it drops through to the
    // message that lists the choices.
    if (j->is_string() && info.ValueOf(j->get_ref<const std::string&>(), value)) {
        f.Set(value);
        return;
    }
    if (j->is_number_integer()) {
        // The size is checked before narrowing: 4294967297 cut to 32 bits would be 1 and could
        // pass for a listed value.
        bool fits = j->is_number_unsigned()
                        ? j->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : j->get<int64_t>() >= std::numeric_limits<int>::min() &&
                              j->get<int64_t>() <= std::numeric_limits<int>::max();
        int n = fits ? static_cast<int>(j->get<int64_t>()) : 0;
        if (fits && info.Contains(n)) {
            f.Set(n);
            return;
        }
    }
    std::string names, numbers;
    for (const auto& [n, v] : info.values) {
        names += (names.empty() ? "" : ", ") + n;
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(v);
    }
    parser.Fail(at, "expected a " + info.typeName + ": one of " + names + " (or " + numbers + ")" + Got(*j));
}

void JsonFieldReader::RefValue(const char* name, const RefField& f) {
    JsonPath at;
    if (const json* j = Take(name, at)) parser.ReadRef(*j, at, f);
}

void JsonFieldReader::BoundedInt(const char* name, int& v, const FieldRange& range) {
    JsonPath at;
    // The bounds are rounded inward to whole numbers: -2.5 to 3.7 becomes -2 to 3.
    if (const json* j = Take(name, at))
        v = static_cast<int>(ReadInteger(parser, *j, at, static_cast<int64_t>(std::ceil(range.lo)),
                                         static_cast<int64_t>(std::floor(range.hi))));
}

void JsonFieldReader::BoundedFloat(const char* name, float& v, const FieldRange& range) {
    JsonPath at;
    const json* j = Take(name, at);
    if (!j) return;
    float f = ReadFloat(parser, *j, at);
    double d = f;
    // Zero passes this test, while other values closer to zero than tiniest do not: with tiniest
    // 0.001, 0.0005 is refused. A tiniest of 0 turns the test off.
    bool tooSmall = d != 0.0 && std::fabs(d) < range.tiniest;
    if (d < range.lo || d > range.hi || tooSmall) {
        char buf[160];
        if (range.tiniest > 0)
            std::snprintf(buf, sizeof buf, "expected a number from %g to %g, and 0 or at least %g in size", range.lo,
                          range.hi, range.tiniest);
        else
            std::snprintf(buf, sizeof buf, "expected a number from %g to %g", range.lo, range.hi);
        parser.Fail(at, buf + Got(*j));
    }
    v = f;
}

// Stores the count and queues its charge with a copy of prefab and the path. Whoever drives the
// reader has to call ChargeCopies after the visit, as Record does for its inner reader. A count
// missing from the JSON queues nothing.
void JsonFieldReader::CopyCount(const char* name, int& v, const CustomField& prefab) {
    JsonPath at;
    const json* j = Take(name, at);
    if (!j) return;  // a class's own default count is small by design
    int64_t n = ReadInteger(parser, *j, at, 0, std::numeric_limits<int>::max());
    charges.push_back(CopyCharge{prefab, n, at});
    v = static_cast<int>(n);
}

// The queue is not cleared, so a second call would charge the same counts again.
void JsonFieldReader::ChargeCopies() const {
    for (const CopyCharge& c : charges) parser.ChargeCopies(c.prefab, c.copies, c.at);
}

void JsonFieldReader::List(const char* name, const ListAccess& l) {
    JsonPath at;
    const json* j = Take(name, at);
    if (!j) return;
    if (!j->is_array()) parser.Fail(at, "expected an array" + Got(*j));
    // Tested before the resize, so an overlong list is refused before its elements are allocated.
    if (j->size() > parser.Limits().maxListLength)
        parser.Fail(at, "a list of " + std::to_string(j->size()) + " elements; lists may have at most " +
                            std::to_string(parser.Limits().maxListLength));
    // A list given in a file (or an override) replaces the whole list.
    l.resize(l.list, j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // Each element gets a one-value reader, so the first field that visitElement shows it
        // receives the element, whatever its name. An element that is a record goes through
        // Record, which opens an object reader on it.
        JsonFieldReader element = ForValue(parser, (*j)[i], at.Index(i));
        l.visitElement(l.list, i, element);
    }
}

void JsonFieldReader::Record(const char* name, const RecordAccess& r) {
    JsonPath at;
    const json* j = Take(name, at);
    if (!j) return;
    std::string type = ShortName(r.typeName);
    if (!j->is_object()) parser.Fail(at, "expected an object with the fields of " + type + Got(*j));
    // Only the members given change: an override of one member keeps the others.
    JsonFieldReader inner(parser, *j, at);
    // The visit must come first: it fills the inner reader's names, which RejectUnknown compares
    // with the JSON, and its queue, which ChargeCopies charges.
    r.visit(r.record, inner);
    inner.RejectUnknown(type, {});
    inner.ChargeCopies();
}

void JsonFieldReader::Custom(const char* name, const CustomField& c) {
    JsonPath at;
    if (const json* j = Take(name, at)) parser.ReadCustom(*j, at, c);
}

}  // namespace forge
