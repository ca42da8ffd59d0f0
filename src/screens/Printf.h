#pragma once
// A label's text from a printf format: the screens keep each text whole in one format string, so
// the texts table can translate it as one.
#include <cstdio>
#include <string>

namespace screens {

template <class... Args>
std::string Printf(const char* format, Args... args) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

}  // namespace screens
