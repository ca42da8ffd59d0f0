/*
 * Builds the Chinese-to-English text table from JSON and gives it to the engine. Installing asks
 * for the shared table, which is parsed on the first request and reused afterwards.
 */
#include "content/data/Texts.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "content/data/GameData.h"

namespace content {

std::shared_ptr<const eng::TextTable> ParseTexts(const std::string& file, const eng::Json& json) {
    if (!json.is_object() || !json.contains("en") || !json["en"].is_object())
        throw eng::DataError(file + ": en: missing (an object of Chinese text to English text)");
    auto table = std::make_shared<eng::TextTable>();
    for (const auto& [key, value] : json["en"].items()) {
        const std::string where = file + ": en: '" + key + "': ";
        if (!value.is_string()) throw eng::DataError(where + "the English text is not a string");
        const std::string english = value.get<std::string>();
        if (english.empty()) throw eng::DataError(where + "the English text is empty");
        // The first pass refuses control characters except the line break, the second refuses 0x7F
        // and above. A UTF-8 "é" is the bytes 0xC3 0xA9: the casts make them large numbers, so
        // they pass the first and fail the second.
        if (!std::all_of(english.begin(), english.end(),
                         [](char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\n'; }) ||
            !std::all_of(english.begin(), english.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x7F; }))
            throw eng::DataError(where + "'" + english + "' has a character beyond printable ASCII");
        try {
            // Whatever text pair the table itself refuses is reported with its file and key as
            // well.
            table->Add(key, english);
        } catch (const std::invalid_argument& e) {
            throw eng::DataError(where + e.what());
        }
    }
    return table;
}

std::shared_ptr<const eng::TextTable> EnglishTexts() {
    static std::mutex guard;
    static std::shared_ptr<const eng::TextTable> table;
    // The lock covers both the test and the load, so two threads can't both parse. If parsing
    // throws, the pointer stays null and the next call tries again.
    std::lock_guard lock(guard);
    if (!table) {
        const std::string path = DataDir() + "/texts.json";
        table = ParseTexts(path, eng::ReadJsonFile(path));
    }
    return table;
}

void InstallTexts(eng::Engine& engine) {
    engine.Local<eng::TextLanguage>().tables["en"] = EnglishTexts();
}

}  // namespace content
