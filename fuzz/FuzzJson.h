#pragma once
// Shared by the JSON loader targets: bad input must end in a DataError; anything else escaping
// (another exception, a crash, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Json.h"

namespace fuzz {

template <class Load>
int LoadJson(const uint8_t* data, size_t size, const char* file, Load&& load) {
    try {
        const eng::Json json = eng::ParseJson(std::string(reinterpret_cast<const char*>(data), size), file);
        load(json);
    } catch (const eng::DataError&) {
    }
    return 0;
}

}  // namespace fuzz
