#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace forge {

// A location inside a JSON document in JSON Pointer form ("/children/3/components/1/Value"),
// carried along while a file is read so every message can say where it is about.
class JsonPath {
public:
    JsonPath() = default;

    JsonPath Key(std::string_view key) const {
        JsonPath p = *this;
        p.text += '/';
        for (char c : key) {
            if (c == '~') p.text += "~0";
            else if (c == '/') p.text += "~1";
            else p.text += c;
        }
        return p;
    }
    JsonPath Index(size_t index) const {
        JsonPath p = *this;
        p.text += '/';
        p.text += std::to_string(index);
        return p;
    }

    const std::string& Text() const { return text; }
    bool IsRoot() const { return text.empty(); }

private:
    std::string text;
};

}  // namespace forge
