/*
 * Translates texts by exact lookup first and by placeholder patterns second. Add splits a key into
 * literals and slots and files it in one of the two stores; Find tries the whole text and then its
 * separate lines. FindWhole and MatchPattern call each other, because the part captured by a slot
 * is itself translated, and a depth count ends that recursion.
 */
#include "platform/ui/TextTable.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/Font.h"

namespace eng {

namespace {

// Parts made at run time are themselves looked up, but a table never nests deeper than this.
constexpr int kMaxDepth = 4;

bool AsciiOnly(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "{3}" at `at`: its number, else -1.
int SlotAt(std::string_view s, size_t at) {
    if (at + 2 < s.size() && s[at] == '{' && s[at + 1] >= '0' && s[at + 1] <= '9' && s[at + 2] == '}')
        return s[at + 1] - '0';
    return -1;
}

}  // namespace

void TextTable::Add(std::string key, std::string translated) {
    Pattern p;
    std::string literal;
    for (size_t i = 0; i < key.size(); ++i) {
        if (int slot = SlotAt(key, i); slot >= 0) {
            // Without text between two slots nothing would mark where one part ends. The first
            // slot is exempt, since a key may begin with a placeholder.
            if (!p.slots.empty() && literal.empty())
                throw std::invalid_argument("text '" + key + "': two placeholders need text between them");
            p.literals.push_back(std::move(literal));
            literal.clear();
            p.slots.push_back(slot);
            i += 2;
        } else {
            literal += key[i];
        }
    }
    // Stored even when empty, so there is one more literal than slots; MatchPattern relies on this
    // when it reads literals[slot + 1].
    p.literals.push_back(std::move(literal));
    for (size_t i = 0; i < translated.size(); ++i)
        if (int slot = SlotAt(translated, i);
            slot >= 0 && std::find(p.slots.begin(), p.slots.end(), slot) == p.slots.end())
            throw std::invalid_argument("text '" + key + "': its translation '" + translated + "' uses {" +
                                        std::to_string(slot) + "}, which the text does not have");
    if (p.slots.empty()) {
        exact_[std::move(key)] = std::move(translated);
        return;
    }
    for (const std::string& l : p.literals) p.literalLength += l.size();
    if (p.literalLength == 0) throw std::invalid_argument("text '" + key + "': nothing but placeholders");
    p.translated = std::move(translated);
    // Inserting before the first shorter pattern keeps the list in falling literal length, so a
    // specific pattern is tried before a looser one that also fits. Patterns of equal length keep
    // the order in which they were added.
    auto at = std::find_if(patterns_.begin(), patterns_.end(),
                           [&](const Pattern& q) { return q.literalLength < p.literalLength; });
    patterns_.insert(at, std::move(p));
}

std::optional<std::string> TextTable::Find(std::string_view text) const {
    if (AsciiOnly(text)) return std::string(text);
    if (auto whole = FindWhole(text, 0)) return whole;
    if (text.find('\n') == std::string_view::npos) return std::nullopt;
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::optional<std::string> line = FindWhole(text.substr(start, end - start), 0);
        // One line without a translation fails the whole text, so a half-translated mix is not
        // returned. An empty line counts as ASCII and passes.
        if (!line) return std::nullopt;
        out += *line;
        if (end == text.size()) return out;
        out += '\n';
        start = end + 1;
    }
}

std::string TextTable::Translate(std::string_view text) const {
    std::optional<std::string> found = Find(text);
    return found ? std::move(*found) : std::string(text);
}

std::optional<std::string> TextTable::FindWhole(std::string_view text, int depth) const {
    if (AsciiOnly(text)) return std::string(text);
    if (auto it = exact_.find(text); it != exact_.end()) return it->second;
    // Checked after the ASCII and exact lookups, so at the depth limit a part can still be found
    // by those; only further pattern matching stops.
    if (depth >= kMaxDepth) return std::nullopt;
    for (const Pattern& p : patterns_)
        if (auto found = MatchPattern(p, text, depth)) return found;
    return std::nullopt;
}

std::optional<std::string> TextTable::MatchPattern(const Pattern& p, std::string_view text, int depth) const {
    const std::string& first = p.literals.front();
    const std::string& last = p.literals.back();
    // The length test keeps the first and last literal from sharing bytes: "abc" starts with "ab"
    // and ends with "bc", but is shorter than the four bytes they need.
    if (text.size() < p.literalLength || !text.starts_with(first) || !text.ends_with(last))
        return std::nullopt;
    // Each part is the shortest that lets the rest match; a part that cannot be translated makes
    // the next longer one a candidate.
    std::vector<std::string> parts(p.slots.size());
    auto match = [&](auto& self, size_t slot, size_t from) -> bool {
        const std::string& next = p.literals[slot + 1];
        const bool lastSlot = slot + 1 == p.slots.size();
        const size_t end = text.size() - (lastSlot ? last.size() : 0);
        // Starting one past from means a part is never empty. The last slot has a single
        // candidate, the position where the closing literal begins.
        for (size_t at = from + 1; at <= end; ++at) {
            if (lastSlot ? at != end : text.compare(at, next.size(), next) != 0) continue;
            std::optional<std::string> part = FindWhole(text.substr(from, at - from), depth + 1);
            if (!part) continue;
            parts[slot] = std::move(*part);
            // When a later slot fails, the loop goes on to a longer part for this slot and
            // overwrites parts[slot].
            if (lastSlot || self(self, slot + 1, at + next.size())) return true;
        }
        return false;
    };
    if (!match(match, 0, first.size())) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < p.translated.size(); ++i) {
        if (int slot = SlotAt(p.translated, i); slot >= 0) {
            // The translation may reorder or repeat slots, so the part is found by its number. Add
            // has already refused numbers the key lacks.
            const size_t k =
                static_cast<size_t>(std::find(p.slots.begin(), p.slots.end(), slot) - p.slots.begin());
            out += parts[k];
            i += 2;
        } else {
            out += p.translated[i];
        }
    }
    return out;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool HasCjk(std::string_view utf8) {
    // Malformed bytes decode to U+FFFD, which lies outside the ranges in IsCjk and so does not
    // count.
    for (uint32_t c : DecodeUtf8(utf8))
        if (IsCjk(static_cast<char32_t>(c))) return true;
    return false;
}

}  // namespace eng
