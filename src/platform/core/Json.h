#pragma once
// JSON documents for data files (tuning presets, scenarios, level layouts). Game code reaches the
// JSON library only through this header, as it reaches glm through Math.h.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace eng {

// Keys keep the order of the file, so errors and round trips follow it.
using Json = nlohmann::ordered_json;

// A data file that cannot be used. what() reads "file: field: what is wrong".
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

// Reads and parses a whole file. Throws DataError "path: cannot be read" or "path: invalid JSON: ...".
Json ReadJsonFile(const std::string& path);
// Parses text; `source` names it in the error.
Json ParseJson(const std::string& text, const std::string& source);

}  // namespace eng
