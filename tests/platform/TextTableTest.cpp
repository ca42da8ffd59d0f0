// The translation table the UI draws labels through, and the system language it starts from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/app/Locale.h"
#include "platform/ui/TextTable.h"

namespace {

eng::TextTable Table() {
    eng::TextTable t;
    t.Add("开始游戏", "Play");
    t.Add("金币", "coins");
    t.Add("熊猫", "Panda");
    t.Add("第 {0} 名 / {1}", "Place {0} / {1}");
    t.Add("已选: {0}", "Chosen: {0}");
    // The source order is reversed here: in "熊猫 对 开始游戏" {1} takes 熊猫 and {0} takes 开始游戏, which
    // gives "Play against Panda".
    t.Add("{1} 对 {0}", "{0} against {1}");
    t.Add("{0}\n金币", "{0}\ncoins");
    t.Add("奖励 +{0} 金币尚未存档", "Reward +{0} coins not saved");
    return t;
}

TEST(TextTableTest, TranslatesWholeTextsPartsMadeAtRunTimeAndLines) {
    const eng::TextTable t = Table();
    struct Case {
        const char* text;
        // nullopt means Find must report that no translation exists. Text without Chinese comes
        // back unchanged instead, and the start of an entry, such as 开始, does not count as a
        // match.
        std::optional<std::string> english;
    } cases[] = {
        {"开始游戏", "Play"},
        {"第 2 名 / 5", "Place 2 / 5"},
        {"第 12 名 / 12", "Place 12 / 12"},
        {"已选: 熊猫", "Chosen: Panda"},             // a part is itself translated
        {"熊猫 对 开始游戏", "Play against Panda"},  // placeholders may change places
        {"200\n金币", "200\ncoins"},
        {"开始游戏\n熊猫", "Play\nPanda"},  // no whole entry: line by line
        {"奖励 +5000 金币尚未存档", "Reward +5000 coins not saved"},
        {"Lets Buy This Vehicle", "Lets Buy This Vehicle"},  // nothing to translate
        {"0 : 42", "0 : 42"},
        {"开始", std::nullopt},
        {"已选: 老虎", std::nullopt},  // the part has no entry
        {"第 2 名", std::nullopt},
        {"开始游戏\n老虎", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Find(c.text), c.english);
    }
    EXPECT_EQ(t.Translate("老虎"), "老虎");  // shown as written when missing
}

TEST(TextTableTest, RefusesTranslationsWithPlaceholdersTheTextLacks) {
    eng::TextTable t;
    // The source never captures a {1}, so the English would have nothing to put there.
    EXPECT_THROW(t.Add("第 {0} 名", "Place {1}"), std::invalid_argument);
    EXPECT_THROW(t.Add("{0}{1} 名", "{0} {1}"), std::invalid_argument);  // where would one end?
    // With no fixed text around it, this pattern would match every string.
    EXPECT_THROW(t.Add("{0}", "{0}"), std::invalid_argument);
    // All three refusals hit the same table, so a size of 0 shows that a refused Add leaves
    // nothing behind.
    EXPECT_EQ(t.size(), 0u);
}

TEST(TextTableTest, CjkCharactersAreTold) {
    EXPECT_TRUE(eng::HasCjk("第 1 名"));
    EXPECT_TRUE(eng::HasCjk("Coins："));  // a full-width colon
    EXPECT_FALSE(eng::HasCjk("Place 1 / 5 - Daylight"));
    EXPECT_FALSE(eng::HasCjk(""));
}

// The language code must be exactly "en" in either letter case, followed by the end of the string,
// '_', '-' or '@'. So "enx" is not English, and "C", "POSIX" and an empty locale give Chinese.
TEST(LocaleTest, EnglishLocalesGiveEnglishAndEveryOtherChinese) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"en_US.UTF-8", "en"}, {"en_GB", "en"},       {"en", "en"},      {"en-US", "en"}, {"EN_us", "en"},
        {"en@quot", "en"},     {"C", "zh"},           {"C.UTF-8", "zh"}, {"POSIX", "zh"}, {"", "zh"},
        {"zh_CN.UTF-8", "zh"}, {"fr_FR.UTF-8", "zh"}, {"enx", "zh"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::GameLanguageOf(c.locale), c.language) << c.locale;
}

TEST(LocaleTest, TheMessagesLocaleComesFromLcAllThenLcMessagesThenLang) {
    // The environment belongs to the whole process, so the old values are kept for later tests.
    // The optional tells an unset variable from an empty one.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v;
    // An empty value must count as unset: with LC_ALL empty and LC_MESSAGES "C", the answer is
    // "C", although LANG is set.
    auto set = [](const char* all, const char* messages, const char* lang) {
        setenv("LC_ALL", all, 1);
        setenv("LC_MESSAGES", messages, 1);
        setenv("LANG", lang, 1);
    };
    set("", "", "en_US.UTF-8");
    EXPECT_EQ(eng::SystemLocale(), "en_US.UTF-8");
    set("", "C", "en_US.UTF-8");
    EXPECT_EQ(eng::SystemLocale(), "C");
    set("zh_CN.UTF-8", "en_GB", "en_US.UTF-8");
    EXPECT_EQ(eng::SystemLocale(), "zh_CN.UTF-8");
    set("", "", "");
    EXPECT_EQ(eng::SystemLocale(), "");
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restore.
    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

}  // namespace
