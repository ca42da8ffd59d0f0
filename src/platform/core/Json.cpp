#include "platform/core/Json.h"

#include <fstream>
#include <sstream>

namespace eng {

Json ParseJson(const std::string& text, const std::string& source) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's message starts with its own id; keep only the part after "parse error".
        std::string what = e.what();
        auto at = what.find("parse error");
        if (at != std::string::npos) what = what.substr(at);
        throw DataError(source + ": invalid JSON: " + what);
    }
}

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw DataError(path + ": cannot be read");
    return ParseJson(ss.str(), path);
}

}  // namespace eng
