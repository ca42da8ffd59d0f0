#pragma once
// JSON data files, read with errors that name the file, the field and the value:
//   "content/tracks/level3.json: points[4].width: must be a positive number, got -2"
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// Keys keep the order of the file, so errors and round trips follow it.
using Json = nlohmann::ordered_json;

class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& what) : std::runtime_error(what) {}
};

// Limits of every data file, checked before parsing: far beyond ours (a few KiB, a few levels
// deep) and small enough that a bad file cannot exhaust memory or the stack.
inline constexpr size_t kMaxJsonBytes = 4 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// Reads and parses a whole file, which must be a regular file of at most kMaxJsonBytes. Throws
// DataError "path: cannot be read: ...", "path: (top level): ..." or "path: invalid JSON: ...".
Json ReadJsonFile(const std::string& path);
// Parses text; `source` names it in the error. Nesting deeper than kMaxJsonDepth is refused.
Json ParseJson(const std::string& text, const std::string& source);

// A file named inside a data file: `relative` resolved against `base`, which must stay inside one
// of `roots` (no absolute path, no way out through ".." or a link) and be a regular file.
// Throws DataError "file: field: what is wrong" naming the data file and its field.
std::string ResolveDataFile(const std::string& relative, const std::string& base,
                            const std::vector<std::string>& roots, const std::string& file,
                            const std::string& field);

// A view of one JSON value with its location, for validated reading.
class JsonReader {
public:
    static Json ParseFile(const std::string& path) { return ReadJsonFile(path); }

    JsonReader(std::string file, const Json& value, std::string path = {})
        : file_(std::move(file)), value_(&value), path_(std::move(path)) {}

    const Json& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool Has(std::string_view key) const;
    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    size_t size() const { return value_->size(); }

    // A member (required) or an element.
    JsonReader operator[](std::string_view key) const;
    JsonReader operator[](size_t index) const;
    std::vector<JsonReader> Elements() const;  // requires an array

    // Typed reads of this value.
    float AsFloat() const;
    int AsInt() const;
    bool AsBool() const;
    std::string AsString() const;
    Vec3 AsVec3() const;
    Color AsColor() const;

    // Typed reads of a member with a default when absent.
    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string fallback) const;
    Vec3 Vector(std::string_view key, Vec3 fallback) const;
    // Required members.
    float Float(std::string_view key) const { return (*this)[key].AsFloat(); }
    int Int(std::string_view key) const { return (*this)[key].AsInt(); }
    std::string String(std::string_view key) const { return (*this)[key].AsString(); }
    Vec3 Vector(std::string_view key) const { return (*this)[key].AsVec3(); }

    // Fails on any member not in the list (catches misspelt fields).
    void AllowKeys(std::initializer_list<std::string_view> keys) const;
    void RequireObject() const;
    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string ChildPath(std::string_view key) const;
    std::string Describe() const;
    std::string file_;
    const Json* value_;
    std::string path_;
};

}  // namespace eng
