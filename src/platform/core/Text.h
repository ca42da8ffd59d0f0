#pragma once
// Small helpers for text shown to people (messages, log lines).
#include <string>

namespace eng {

// `s` when it has at most `max` bytes, else its start and "..." in `max` bytes, never cut inside a
// UTF-8 character (the message must stay UTF-8: a page shows it, a JSON writer refuses anything else).
inline std::string Abridged(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    size_t cut = max > 3 ? max - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    std::string out(s.data(), cut);
    out.append("...");
    return out;
}

}  // namespace eng
