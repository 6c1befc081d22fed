#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/ContentLimits.h"

namespace forge {

// Reads JSON text within the content limits: the file size, the nesting depth and the length
// of each string are checked while parsing, so a hostile file stops with a message instead of
// exhausting the stack or memory. Duplicate keys are refused too: the parser would silently
// keep the last one, and a level designer who wrote a field twice meant one of them.
// Errors are thrown as DataError naming `file` (the name to show) and the JSON path.
class JsonLoader {
public:
    static nlohmann::json ReadFile(const std::filesystem::path& path, const std::string& file,
                                   const ContentLimits& limits);
    static nlohmann::json Parse(std::string_view text, const std::string& file, const ContentLimits& limits);
    // A value as a message shows it: scalars as JSON (shortened), containers by kind.
    static std::string Describe(const nlohmann::json& value);
};

}  // namespace forge
