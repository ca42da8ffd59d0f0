/*
 * Reduces a locale name to one of two language codes, and fetches that name from the environment
 * on the desktop or from the page in the browser.
 */
#include "platform/app/Locale.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, kart_browser_locale, (char* out, int size), {
    stringToUTF8(String(navigator.language || ""), out, size);
});
// clang-format on
#endif

namespace eng {

std::string GameLanguageOf(std::string_view locale) {
    // The third character must end the language part: "en_GB" passes, while "eng" gives "zh".
    const bool english =
        locale.size() >= 2 && (locale[0] == 'e' || locale[0] == 'E') &&
        (locale[1] == 'n' || locale[1] == 'N') &&
        (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' || locale[2] == '@');
    return english ? "en" : "zh";
}

std::string SystemLocale() {
#ifdef __EMSCRIPTEN__
    char tag[64] = {};
    kart_browser_locale(tag, sizeof tag);
    return tag;
#else
    // A variable set to an empty string counts as unset, so the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
#endif
}

}  // namespace eng
