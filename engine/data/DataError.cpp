/*
 * Builds load errors whose what() text and problem list agree: one line for a single problem, or
 * several joined with line ends.
 */
#include "engine/data/DataError.h"

namespace forge {

namespace {
std::string Compose(const std::string& file, const std::string& pointer, const std::string& what) {
    std::string m = file;
    m += ": ";
    if (!pointer.empty()) {
        m += pointer;
        m += ": ";
    }
    m += what;
    return m;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) (text += text.empty() ? "" : "\n") += line;
    return text;
}
}  // namespace

// The base class is initialized before `problems`, so its what() is ready to be copied.
DataError::DataError(const std::string& file, const JsonPath& where, const std::string& what)
    : std::runtime_error(Compose(file, where.Text(), what)), problems{std::runtime_error::what()} {}

DataError::DataError(const std::string& file, const std::string& what)
    : std::runtime_error(Compose(file, "", what)), problems{std::runtime_error::what()} {}

// Joined reads `all` before the move empties it, again because the base comes first.
DataError::DataError(std::vector<std::string> all) : std::runtime_error(Joined(all)), problems(std::move(all)) {}

}  // namespace forge
