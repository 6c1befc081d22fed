#include "engine/data/JsonLoader.h"

#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"

namespace forge {

namespace {

using json = nlohmann::json;

struct Frame {
    bool object = false;
    bool hasKey = false;
    std::string key;
    long index = -1;  // arrays: the element being read
    std::unordered_set<std::string> keys;
};

JsonPath PathOf(const std::vector<Frame>& frames) {
    JsonPath p;
    for (const Frame& f : frames) {
        if (f.object) {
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
    std::vector<Frame> frames;
    auto tooLong = [&](const std::string& s) {
        return "a string of " + std::to_string(s.size()) + " bytes; strings may have at most " +
               std::to_string(limits.maxStringBytes);
    };
    auto callback = [&](int, json::parse_event_t event, json& parsed) -> bool {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (!frames.empty() && !frames.back().object) ++frames.back().index;
                if (static_cast<int>(frames.size()) + 1 > limits.maxDepth)
                    throw DataError(file, PathOf(frames),
                                    "nesting deeper than " + std::to_string(limits.maxDepth) + " levels");
                frames.emplace_back();
                frames.back().object = event == json::parse_event_t::object_start;
                break;
            case json::parse_event_t::key: {
                Frame& f = frames.back();
                const std::string& key = parsed.get_ref<const std::string&>();
                f.key = key;
                f.hasKey = true;
                if (key.size() > limits.maxStringBytes) throw DataError(file, PathOf(frames), "a key that is " + tooLong(key));
                if (!f.keys.insert(key).second) throw DataError(file, PathOf(frames), "the field is given twice");
                break;
            }
            case json::parse_event_t::value:
                if (!frames.empty() && !frames.back().object) ++frames.back().index;
                if (parsed.is_string() && parsed.get_ref<const std::string&>().size() > limits.maxStringBytes)
                    throw DataError(file, PathOf(frames), tooLong(parsed.get_ref<const std::string&>()));
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                frames.pop_back();
                break;
        }
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), callback);
    } catch (const json::parse_error& e) {
        throw DataError(file, PathOf(frames), "invalid JSON " + Tidy(e.what()));
    } catch (const json::exception& e) {
        // Numbers beyond double range ("1e400") end up here.
        throw DataError(file, PathOf(frames), "invalid JSON: " + Tidy(e.what()));
    }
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
