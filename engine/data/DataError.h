#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/JsonPath.h"

namespace forge {

// A content file that cannot be used, with the message that says why:
//     content/levels/squad1.json: /children/3/components/1/Value: expected an integer, got "3"
// A file with several problems gives one such line per problem (what() joins them with line
// ends). Thrown inside the loader only; the public functions turn it into messages.
class DataError : public std::runtime_error {
public:
    DataError(const std::string& file, const JsonPath& where, const std::string& what);
    DataError(const std::string& file, const std::string& what);
    explicit DataError(std::vector<std::string> problems);

    // Every problem, one line each (one for a DataError made from a single problem).
    const std::vector<std::string>& Problems() const { return problems; }

private:
    std::vector<std::string> problems;
};

}  // namespace forge
