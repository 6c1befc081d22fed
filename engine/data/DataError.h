#pragma once
#include <stdexcept>
#include <string>

#include "engine/data/JsonPath.h"

namespace forge {

// A content file that cannot be used, with the one message that says why:
//     content/levels/squad1.json: /children/3/components/1/Value: expected an integer, got "3"
// Thrown inside the loader only; the public functions turn it into that message.
class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, const JsonPath& where, const std::string& what);
    DataError(const std::string& file, const std::string& what);
};

}  // namespace forge
