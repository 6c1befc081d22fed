#include "engine/data/JsonLoader.h"

#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"

namespace forge {

namespace {

using json = nlohmann::json;

struct Frame {
    json* value = nullptr;  // the array or object being filled
    bool hasKey = false;
    std::string key;        // objects: the member being read
    long index = -1;        // arrays: the element being read
};

JsonPath PathOf(const std::vector<Frame>& frames) {
    JsonPath p;
    for (const Frame& f : frames) {
        if (f.value->is_object()) {
            if (f.hasKey) p = p.Key(f.key);
        } else if (f.index >= 0) {
            p = p.Index(static_cast<size_t>(f.index));
        }
    }
    return p;
}

// nlohmann's messages start with "[json.exception.parse_error.101] parse error "; the rest
// (line, column, what was expected) is what a designer needs.
std::string Tidy(const char* what) {
    std::string s = what;
    if (s.rfind("[json.exception.", 0) == 0) {
        size_t close = s.find("] ");
        if (close != std::string::npos) s = s.substr(close + 2);
    }
    if (s.rfind("parse error ", 0) == 0) s = s.substr(12);
    return s;
}

// Builds the document from parser events, checking the limits as it goes. The library's own
// callback parser is not used: after every object it walks the whole parent container
// looking for discarded values, which made an array of n objects cost n^2 steps. Here each
// value is placed once, where the open container wants it.
class LimitedBuilder {
public:
    LimitedBuilder(const std::string& file, const ContentLimits& limits) : file(file), limits(limits) {}

    json document;
    std::vector<Frame> frames;

    bool null() { return Place(json(nullptr)); }
    bool boolean(bool v) { return Place(json(v)); }
    bool number_integer(json::number_integer_t v) { return Place(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Place(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Place(json(v)); }
    bool string(json::string_t& v) {
        if (v.size() > limits.maxStringBytes) throw DataError(file, PathOf(frames), TooLong(v));
        return Place(json(std::move(v)));
    }
    bool binary(json::binary_t&) { throw DataError(file, PathOf(frames), "binary values are not JSON text"); }
    bool start_object(size_t) { return Open(json::value_t::object); }
    bool start_array(size_t) { return Open(json::value_t::array); }
    bool key(json::string_t& k) {
        Frame& f = frames.back();
        f.key = k;
        f.hasKey = true;
        if (k.size() > limits.maxStringBytes) throw DataError(file, PathOf(frames), "a key that is " + TooLong(k));
        if (f.value->contains(k)) throw DataError(file, PathOf(frames), "the field is given twice");
        return true;
    }
    bool end_object() {
        frames.pop_back();
        return true;
    }
    bool end_array() {
        frames.pop_back();
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (e.id == 406)  // a number beyond double range ("1e400")
            throw DataError(file, PathOf(frames), "invalid JSON: " + Tidy(e.what()));
        throw DataError(file, PathOf(frames), "invalid JSON " + Tidy(e.what()));
    }

private:
    std::string TooLong(const std::string& s) const {
        return "a string of " + std::to_string(s.size()) + " bytes; strings may have at most " +
               std::to_string(limits.maxStringBytes);
    }
    // Where the next value goes: the document itself, the next element, or the member whose
    // key was just read.
    json* Slot() {
        if (frames.empty()) return &document;
        Frame& f = frames.back();
        if (f.value->is_array()) {
            ++f.index;
            f.value->push_back(nullptr);
            return &f.value->back();
        }
        return &(*f.value)[f.key];
    }
    bool Place(json&& v) {
        *Slot() = std::move(v);
        return true;
    }
    bool Open(json::value_t kind) {
        json* slot = Slot();
        if (static_cast<int>(frames.size()) + 1 > limits.maxDepth)
            throw DataError(file, PathOf(frames), "nesting deeper than " + std::to_string(limits.maxDepth) + " levels");
        *slot = json(kind);
        frames.push_back(Frame{slot, false, {}, -1});
        return true;
    }

    const std::string& file;
    const ContentLimits& limits;
};

}  // namespace

json JsonLoader::ReadFile(const std::filesystem::path& path, const std::string& file, const ContentLimits& limits) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw DataError(file, "cannot read the file: " + ec.message());
    if (size > limits.maxFileBytes)
        throw DataError(file, "the file is " + std::to_string(size) + " bytes; files may have at most " +
                                  std::to_string(limits.maxFileBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(file, "cannot open the file");
    std::string text;
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size) throw DataError(file, "cannot read the file");
    // A file that grew after the size check is read no further than the limit allows.
    if (in.peek() != std::char_traits<char>::eof())
        throw DataError(file, "the file changed while it was read");
    return Parse(text, file, limits);
}

json JsonLoader::Parse(std::string_view text, const std::string& file, const ContentLimits& limits) {
    if (text.size() > limits.maxFileBytes)
        throw DataError(file, "the text is " + std::to_string(text.size()) + " bytes; files may have at most " +
                                  std::to_string(limits.maxFileBytes));
    LimitedBuilder builder(file, limits);
    try {
        json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        throw DataError(file, PathOf(builder.frames), "invalid JSON: " + Tidy(e.what()));
    }
    return std::move(builder.document);
}

std::string JsonLoader::Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size());
        default: break;
    }
    std::string s = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

}  // namespace forge
