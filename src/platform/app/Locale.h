#pragma once
// The language the player's system is set to, as the game's two: "en" or "zh".
#include <string>
#include <string_view>

namespace eng {

// "en" for an English locale name ("en", "en_GB.UTF-8", "en-US"), "zh" for any other, the C and
// POSIX locales and an empty name included.
std::string GameLanguageOf(std::string_view locale);

// The system's messages locale: LC_ALL, then LC_MESSAGES, then LANG (the first one set); in the
// browser, the page's navigator.language.
std::string SystemLocale();

}  // namespace eng
