/*
 * Holds the untemplated part of reflection: looking up enum names and values, writing erased Ref
 * fields, and building an EnumInfo from the text and values that the enum macros pass in.
 */
#include "engine/core/Reflect.h"

#include <cctype>

#include "engine/core/Object.h"

namespace forge {

const char* EnumInfo::NameOf(int value) const {
    // With enumerators that share a value the first declared name wins. The pointer refers to this
    // EnumInfo's own string.
    for (const auto& [n, v] : values)
        if (v == value) return n.c_str();
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view name, int& out) const {
    for (const auto& [n, v] : values) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    // out is left untouched when the name is unknown.
    return false;
}

bool EnumInfo::Contains(int value) const { return NameOf(value) != nullptr; }

// Does not consult accepts, so callers check the type first; null stores the unset Ref 0, 0.
void RefField::Set(const Object* object) const {
    *index = object ? object->SlotIndex() : 0;
    *generation = object ? object->SlotGeneration() : 0;
}

namespace detail {
EnumInfo ParseEnumInfo(const char* typeName, const char* names, const std::vector<int>& values) {
    EnumInfo info;
    std::string full = typeName;
    size_t cut = full.rfind("::");
    info.typeName = cut == std::string::npos ? full : full.substr(cut + 2);
    std::string current;
    size_t index = 0;
    auto flush = [&] {
        // "Name = 3" declares the value in the enum itself; only the name matters here.
        size_t eq = current.find('=');
        if (eq != std::string::npos) current.resize(eq);
        while (!current.empty() && std::isspace(static_cast<unsigned char>(current.back()))) current.pop_back();
        // Names and values pair up by position, so index moves only when a name is stored: "A, B"
        // with {3, 7} gives A 3 and B 7.
        if (!current.empty() && index < values.size()) info.values.emplace_back(current, values[index++]);
        current.clear();
    };
    for (const char* p = names; *p; ++p) {
        if (*p == ',') {
            flush();
        } else if (!std::isspace(static_cast<unsigned char>(*p)) || !current.empty()) {
            current += *p;
        }
    }
    // The last name has no comma after it.
    flush();
    return info;
}
}  // namespace detail

}  // namespace forge
