#pragma once
// Translations of the texts labels are given: the game writes its labels in its own language, and
// a table maps each to another. The UI looks every label up here as it draws it, so no label can
// be missed by code that forgot to translate.
//
// A key may hold placeholders {0}..{9} for parts made at run time ("第 {0} 名 / {1}"); a text
// that matches no key exactly is matched against those, and each part is translated in its turn.
// A text of several lines that matches nothing whole is translated line by line.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TextTable {
public:
    // Throws std::invalid_argument when `translated` names a placeholder that `key` lacks.
    void Add(std::string key, std::string translated);
    // The translation, or nothing when no entry (or no entry for one of its parts) matches. A
    // text without characters beyond ASCII needs none and comes back as it is.
    std::optional<std::string> Find(std::string_view text) const;
    // The translation, or the text itself.
    std::string Translate(std::string_view text) const;
    size_t size() const { return exact_.size() + patterns_.size(); }

private:
    struct Pattern {
        std::vector<std::string> literals;  // literal[0] {a} literal[1] {b} ... literal[n]
        std::vector<int> slots;             // placeholder number between literal[i] and literal[i+1]
        std::string translated;
        size_t literalLength = 0;
    };
    std::optional<std::string> FindWhole(std::string_view text, int depth) const;
    std::optional<std::string> MatchPattern(const Pattern& p, std::string_view text, int depth) const;

    std::map<std::string, std::string, std::less<>> exact_;
    std::vector<Pattern> patterns_;  // the most literal text first
};

// The language the labels are shown in, per engine. Without a table for it the labels show as
// written.
struct TextLanguage {
    std::string language;
    std::map<std::string, std::shared_ptr<const TextTable>, std::less<>> tables;

    const TextTable* active() const {
        auto it = tables.find(language);
        return it == tables.end() ? nullptr : it->second.get();
    }
};

// True for the characters of the CJK scripts and their punctuation (what an English screen must
// not show).
bool IsCjk(char32_t c);
bool HasCjk(std::string_view utf8);

}  // namespace eng
