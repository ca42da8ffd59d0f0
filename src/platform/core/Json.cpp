#include "platform/core/Json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace eng {

Json ParseJson(const std::string& text, const std::string& source) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Not only parse_error: a number too big for a double ("1e400") is an out_of_range.
        // The library's message starts with its own id ("[json.exception.parse_error.101] "); drop it.
        std::string what = e.what();
        auto at = what.find("] ");
        if (what.starts_with("[json.exception.") && at != std::string::npos) what = what.substr(at + 2);
        throw DataError(source + ": invalid JSON: " + what);
    }
}

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw DataError(path + ": cannot be read");
    return ParseJson(ss.str(), path);
}

std::string JsonReader::ChildPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string JsonReader::Describe() const {
    std::string s = value_->dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

void JsonReader::Fail(const std::string& what) const {
    throw DataError(file_ + ": " + (path_.empty() ? std::string("(top level)") : path_) + ": " + what);
}

void JsonReader::RequireObject() const {
    if (!value_->is_object()) Fail("must be an object, got " + Describe());
}

bool JsonReader::Has(std::string_view key) const {
    return value_->is_object() && value_->contains(std::string(key));
}

JsonReader JsonReader::operator[](std::string_view key) const {
    RequireObject();
    auto it = value_->find(std::string(key));
    if (it == value_->end()) JsonReader(file_, *value_, ChildPath(key)).Fail("is missing");
    return JsonReader(file_, *it, ChildPath(key));
}

JsonReader JsonReader::operator[](size_t index) const {
    if (!value_->is_array()) Fail("must be a list, got " + Describe());
    if (index >= value_->size()) Fail("has no element " + std::to_string(index));
    return JsonReader(file_, (*value_)[index], path_ + "[" + std::to_string(index) + "]");
}

std::vector<JsonReader> JsonReader::Elements() const {
    if (!value_->is_array()) Fail("must be a list, got " + Describe());
    std::vector<JsonReader> out;
    out.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) out.push_back((*this)[i]);
    return out;
}

float JsonReader::AsFloat() const {
    if (!value_->is_number()) Fail("must be a number, got " + Describe());
    double d = value_->get<double>();
    if (!std::isfinite(d)) Fail("must be a finite number, got " + Describe());
    // Beyond the float range the conversion is undefined (in practice infinity).
    if (std::fabs(d) > std::numeric_limits<float>::max()) Fail("is out of range, got " + Describe());
    return static_cast<float>(d);
}

int JsonReader::AsInt() const {
    if (!value_->is_number_integer()) Fail("must be a whole number, got " + Describe());
    auto v = value_->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) Fail("is out of range, got " + Describe());
    return static_cast<int>(v);
}

bool JsonReader::AsBool() const {
    if (!value_->is_boolean()) Fail("must be true or false, got " + Describe());
    return value_->get<bool>();
}

std::string JsonReader::AsString() const {
    if (!value_->is_string()) Fail("must be a string, got " + Describe());
    return value_->get<std::string>();
}

Vec3 JsonReader::AsVec3() const {
    if (!value_->is_array() || value_->size() != 3)
        Fail("must be a list of three numbers, got " + Describe());
    return Vec3((*this)[0].AsFloat(), (*this)[1].AsFloat(), (*this)[2].AsFloat());
}

Color JsonReader::AsColor() const {
    if (!value_->is_array() || (value_->size() != 3 && value_->size() != 4))
        Fail("must be a colour [r, g, b] or [r, g, b, a], got " + Describe());
    float a = value_->size() == 4 ? (*this)[3].AsFloat() : 1.0f;
    return Color((*this)[0].AsFloat(), (*this)[1].AsFloat(), (*this)[2].AsFloat(), a);
}

float JsonReader::Float(std::string_view key, float fallback) const {
    return Has(key) ? Float(key) : fallback;
}
int JsonReader::Int(std::string_view key, int fallback) const {
    return Has(key) ? Int(key) : fallback;
}
bool JsonReader::Bool(std::string_view key, bool fallback) const {
    return Has(key) ? (*this)[key].AsBool() : fallback;
}
std::string JsonReader::String(std::string_view key, std::string fallback) const {
    return Has(key) ? String(key) : fallback;
}
Vec3 JsonReader::Vector(std::string_view key, Vec3 fallback) const {
    return Has(key) ? Vector(key) : fallback;
}

void JsonReader::AllowKeys(std::initializer_list<std::string_view> keys) const {
    RequireObject();
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool known = false;
        for (auto k : keys)
            if (k == it.key()) {
                known = true;
                break;
            }
        if (!known) JsonReader(file_, it.value(), ChildPath(it.key())).Fail("unknown field");
    }
}

}  // namespace eng
