/*
 * Loads JSON under size and nesting limits and reads typed values out of it, raising DataError
 * with the place of the problem. ReadJsonFile fetches the bytes and hands them to ParseJson, which
 * checks the limits and then parses while KeyWatch looks for repeated keys. JsonReader walks the
 * result: indexing gives a new reader whose path is one step longer, and Fail puts that path in
 * the message. Readers keep a pointer into the document, so it must outlive them and stay
 * unmodified. ResolveDataFile stands apart and checks file names found inside such documents.
 */
#include "platform/core/Json.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "platform/core/Text.h"

namespace eng {

namespace {

// The deepest nesting of arrays and objects in `text`, stopping once past `limit` (brackets in
// strings do not count). Before parsing, so that nothing recursive ever meets a deep document.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character too. Otherwise an escaped quote would seem to end the
            // string, and brackets in the rest of it would count.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Past the limit the result is always limit + 1, not the true depth: with a limit of
            // 2, "[[[[" returns 3 at the third bracket.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below zero. That does no harm, because the parser stops
            // with an error at that same closer.
            --depth;
        }
    }
    return deepest;
}

// Follows the parser's events to know where in the document it is, and refuses a key given
// twice in one object: the library would keep the last silently, so a copied-and-edited line
// would win over the one that was meant, or the other way round.
class KeyWatch {
public:
    explicit KeyWatch(const std::string& source) : source_(source) {}

    // Keeps one frame per open container. For {"points":[{"width":1},{"width":2,"width":3}]} the
    // second object moves the list's index to 1, and its second "width" is refused as
    // points[1].width.
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                // Comes before the push, while the enclosing container is still on top: the new
                // container is itself an element of that one.
                Element();
                frames_.push_back({event == E::object_start, {}, 0, false, {}});
                break;
            case E::key: {
                Frame& f = frames_.back();
                // Stored before the duplicate check, so the path in the error ends with the
                // repeated key.
                f.key = parsed.get<std::string>();
                if (!f.keys.insert(f.key).second)
                    throw DataError(source_ + ": " + Path() + ": is given twice in one object");
                break;
            }
            case E::value:
                Element();
                break;
            case E::object_end:
            case E::array_end:
                frames_.pop_back();
                break;
        }
        // False would tell the library to discard the value; the document is only observed here.
        return true;
    }

private:
    struct Frame {
        bool object;
        std::string key;  // objects: the member being read
        size_t index;     // lists: the element being read
        bool started;
        std::set<std::string> keys;
    };
    // A value begins: in a list, the next element.
    void Element() {
        // An object's members are located by key and the top-level value has no parent, so neither
        // has an index to advance.
        if (frames_.empty() || frames_.back().object) return;
        Frame& f = frames_.back();
        // The first element keeps index 0 and only later ones advance it, so an error inside the
        // first element reads [0].
        if (f.started) ++f.index;
        f.started = true;
    }
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_)
            path += f.object ? (path.empty() ? "" : ".") + f.key : "[" + std::to_string(f.index) + "]";
        return path;
    }
    // A reference, so the string must live until parsing ends; ParseJson's own parameter does.
    const std::string& source_;
    std::vector<Frame> frames_;
};

}  // namespace

Json ParseJson(const std::string& text, const std::string& source) {
    if (text.size() > kMaxJsonBytes)
        throw DataError(source + ": (top level): " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(kMaxJsonBytes) + " a data file may have");
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
        throw DataError(source + ": (top level): lists and objects nest deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels");
    // A DataError thrown by KeyWatch is not a Json::exception, so it passes the catch below with
    // its path intact.
    try {
        return Json::parse(text, KeyWatch(source));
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
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw DataError(path + ": cannot be read: " + std::strerror(errno));
    // Devices and pipes never end (/dev/zero); a folder is not a file.
    if (!S_ISREG(st.st_mode)) throw DataError(path + ": cannot be read: not a regular file");
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > kMaxJsonBytes)
        throw DataError(path + ": (top level): " + std::to_string(st.st_size) + " bytes, more than the " +
                        std::to_string(kMaxJsonBytes) + " a data file may have");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    // One byte more than its size: a file that grows while it is read fails to parse, and can
    // never hand over more than the limit.
    std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end before the buffer is full sets the fail and eof bits, which is the normal
    // case here. Only bad() means a real read error.
    if (in.bad()) throw DataError(path + ": cannot be read");
    // Cuts off the unused part of the buffer: a 10-byte file is read into 11 bytes and gcount() is
    // 10. At the size limit, a file that has grown yields one byte too many and ParseJson refuses
    // it.
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseJson(text, path);
}

std::string ResolveDataFile(const std::string& relative, const std::string& base,
                            const std::vector<std::string>& roots, const std::string& file,
                            const std::string& field) {
    namespace fs = std::filesystem;
    // Always throws, so the code after a call to it can rely on the check having passed.
    auto fail = [&](const std::string& what) {
        throw DataError(file + ": " + field + ": \"" + relative + "\" " + what);
    };
    if (relative.empty()) fail("is empty");
    if (fs::path(relative).is_absolute()) fail("is an absolute path; name a file relative to " + base);
    std::error_code ec;
    // Follows links and folds ".." for the part of the path that exists, and tolerates a missing
    // tail. A missing file therefore gets as far as the "does not exist" message below.
    const fs::path resolved = fs::weakly_canonical(fs::path(base) / relative, ec);
    if (ec) fail("cannot be resolved: " + ec.message());
    bool inside = false;
    for (const std::string& root : roots) {
        // Roots are resolved the same way, or a root reached through a link would not match. One
        // that cannot be resolved simply admits nothing.
        const fs::path r = fs::weakly_canonical(root, ec);
        if (ec) continue;
        // Compares whole path components, not characters: /data/tracks2/a.json is not inside
        // /data/tracks, though the text begins alike. The file is inside when the root's
        // components run out first.
        auto [end, at] = std::mismatch(r.begin(), r.end(), resolved.begin(), resolved.end());
        if (end == r.end()) inside = true;
    }
    // With no roots nothing counts as inside, so the call fails and names the base folder instead.
    if (!inside) fail("leads out of " + (roots.empty() ? base : roots.front()));
    if (!fs::is_regular_file(resolved, ec))
        fail(fs::exists(resolved, ec) ? "is not a regular file" : "does not exist");
    return resolved.string();
}

std::string JsonReader::ChildPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string JsonReader::Describe() const {
    return Abridged(value_->dump(), 60);
}

void JsonReader::Fail(const std::string& what) const {
    throw DataError(file_ + ": " + (path_.empty() ? std::string("(top level)") : path_) + ": " + what);
}

void JsonReader::RequireObject() const {
    if (!value_->is_object()) Fail("must be an object, got " + Describe());
}

// False for a value that is not an object. A member holding null does count as present, so the
// reads with a default reject it rather than fall back.
bool JsonReader::Has(std::string_view key) const {
    return value_->is_object() && value_->contains(std::string(key));
}

JsonReader JsonReader::operator[](std::string_view key) const {
    RequireObject();
    auto it = value_->find(std::string(key));
    // The missing member has no value, so the parent's stands in; this reader exists only to carry
    // the child's path into the message.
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
    // NaN needs this test of its own, since it would compare false in the range check below.
    if (!std::isfinite(d)) Fail("must be a finite number, got " + Describe());
    // Beyond the float range the conversion is undefined (in practice infinity).
    if (std::fabs(d) > std::numeric_limits<float>::max()) Fail("is out of range, got " + Describe());
    return static_cast<float>(d);
}

int JsonReader::AsInt() const {
    // Goes by how the number is stored, so 3.0 is refused although its value is whole.
    if (!value_->is_number_integer()) Fail("must be a whole number, got " + Describe());
    // Past 2^63 a number is held unsigned, and read as int64 it would wrap (2^64 - 1 to -1).
    if (value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
        Fail("is out of range, got " + Describe());
    auto v = value_->get<int64_t>();
    // Mainly catches the negative side: -2147483648 passes and -2147483649 does not. Parsed
    // numbers of zero or more are stored unsigned and were checked above.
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
    // Each component goes through the index operator, so a bad second one is reported with [1] at
    // the end of the path.
    return Vec3((*this)[0].AsFloat(), (*this)[1].AsFloat(), (*this)[2].AsFloat());
}

Color JsonReader::AsColor() const {
    if (!value_->is_array() || (value_->size() != 3 && value_->size() != 4))
        Fail("must be a colour [r, g, b] or [r, g, b, a], got " + Describe());
    // Alpha is 1 when left out. Components need only be finite floats; no 0 to 1 range is
    // enforced.
    float a = value_->size() == 4 ? (*this)[3].AsFloat() : 1.0f;
    return Color((*this)[0].AsFloat(), (*this)[1].AsFloat(), (*this)[2].AsFloat(), a);
}

// The default covers absence only: a member of the wrong type still throws. The other reads with a
// default work alike.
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
        // Reports the first unknown member in file order, under its own path, for example
        // points[4].widht.
        if (!known) JsonReader(file_, it.value(), ChildPath(it.key())).Fail("unknown field");
    }
}

}  // namespace eng
