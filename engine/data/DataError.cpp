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
}  // namespace

DataError::DataError(const std::string& file, const JsonPath& where, const std::string& what)
    : std::runtime_error(Compose(file, where.Text(), what)) {}

DataError::DataError(const std::string& file, const std::string& what) : std::runtime_error(Compose(file, "", what)) {}

}  // namespace forge
