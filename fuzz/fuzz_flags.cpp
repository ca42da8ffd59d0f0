// The game's flags, as a shell or the page's address hands them over: one argument per line of
// the input. Any answer is fine (a status and a reason); an exception or a crash is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"kart"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            args.push_back(arg);
            arg.clear();
        } else if (c != '\0') {  // an argument is a C string
            arg += c;
        }
    }
    if (!arg.empty()) args.push_back(arg);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    kart::Options o;
    int width = 0, height = 0;
    std::ostringstream out, err;
    kart::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, width, height, out, err);
    return 0;
}
