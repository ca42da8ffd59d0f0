#pragma once
// The game's texts in English: one table, keyed by the Chinese text each label is given
// (data/texts.json). Labels are translated as they are drawn, so a screen needs no code for it.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/ui/TextTable.h"

namespace content {

// Throws DataError "file: en: 'key': what is wrong". English texts are plain ASCII: the browser's
// font keeps every ASCII character, and an English screen shows no CJK one.
std::shared_ptr<const eng::TextTable> ParseTexts(const std::string& file, const eng::Json& json);
// data/texts.json, read once per process.
std::shared_ptr<const eng::TextTable> EnglishTexts();
// Gives the engine's TextLanguage its English table.
void InstallTexts(eng::Engine& engine);

}  // namespace content
