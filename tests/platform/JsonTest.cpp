#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Json.h"

using namespace eng;

// Text the JSON library refuses comes back as a DataError naming the file, never as the
// library's own exception (which escaped every loader and ended the game).
TEST(JsonTest, UnreadableTextIsADataErrorNamingTheFile) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"price": 1e462})", "number overflow parsing '1e462'"},  // found by fuzz_track
        {R"([0.1e0000000000000000000000000000000007823211379650368096])",
         "number overflow"},  // fuzz_vehicles
        {R"({"name": "a",)", "parse error"},
        {"", "parse error"},
        {R"("\ud800")", "parse error"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "data/vehicles.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("data/vehicles.json: invalid JSON: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_EQ(what.find("[json.exception"), std::string::npos) << what;
        }
    }
}

// Numbers the reader's typed reads refuse, with the field's path and the value in the message.
TEST(JsonTest, TypedReadsRefuseValuesTheyCannotHold) {
    const Json doc = ParseJson(
        R"({"a": 1e39, "b": 3000000000, "c": 1.5, "d": "x", "e": 18446744073709551615, "f": 9223372036854775808})",
        "f.json");
    JsonReader r("f.json", doc);
    auto error = [&](auto read) -> std::string {
        try {
            read();
        } catch (const DataError& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_EQ(error([&] { r.Float("a"); }), "f.json: a: is out of range, got 1e+39");
    EXPECT_EQ(error([&] { r.Int("b"); }), "f.json: b: is out of range, got 3000000000");
    EXPECT_EQ(error([&] { r.Int("c"); }), "f.json: c: must be a whole number, got 1.5");
    EXPECT_EQ(error([&] { r.Float("d"); }), "f.json: d: must be a number, got \"x\"");
    // A long value is cut before 60 bytes, never inside a character.
    const Json label = ParseJson(
        R"({"g": "熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫"})", "f.json");
    EXPECT_EQ(error([&] { JsonReader("f.json", label).Float("g"); }),
              "f.json: g: must be a number, got \"熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫熊猫...");
    // Held unsigned past 2^63: read as a signed number these wrapped, 2^64 - 1 to -1.
    EXPECT_EQ(error([&] { r.Int("e"); }), "f.json: e: is out of range, got 18446744073709551615");
    EXPECT_EQ(error([&] { r.Int("f"); }), "f.json: f: is out of range, got 9223372036854775808");
}

// The library keeps the last of two equal keys without a word; a data file must say which it means.
TEST(JsonTest, AKeyGivenTwiceInOneObjectIsRefusedWithItsPath) {
    struct Case {
        const char* text;
        const char* says;  // empty: accepted
    } cases[] = {
        {R"({"maxSpeed": 26, "maxSpeed": 260})", "f.json: maxSpeed: is given twice in one object"},
        {R"({"vehicles": [{"name": "a"}, {"name": "b", "price": 1, "price": 2}]})",
         "f.json: vehicles[1].price: is given twice in one object"},
        {R"({"a": [[1, 2], [3, {"k": {"x": 1, "x": 1}}]]})",
         "f.json: a[1][1].k.x: is given twice in one object"},
        // The same key in sibling or nested objects is no repeat, nor a key that only looks alike.
        {R"({"a": {"x": 1}, "b": {"x": 2, "y": {"x": 3}}, "c": [{"x": 1}, {"x": 2}], "X": 0, "x": 0})", ""},
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "f.json");
            EXPECT_STREQ(c.says, "") << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.says) << c.text;
        }
    }
}

TEST(JsonTest, NestingAndSizeAreLimitedBeforeParsing) {
    auto nested = [](int depth, const std::string& inner = "") {
        return std::string(static_cast<size_t>(depth), '[') + inner +
               std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_NO_THROW(ParseJson(nested(kMaxJsonDepth), "ok.json"));
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(ParseJson(nested(10, "\"" + std::string(500, '[') + "\\\"[\""), "ok.json"));
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {nested(kMaxJsonDepth + 1), "deep.json: (top level): lists and objects nest deeper than 64 levels"},
        // Deep enough to overflow the stack of anything recursive, the error message's serialiser included.
        {nested(60000), "deep.json: (top level): lists and objects nest deeper than 64 levels"},
        {std::string(kMaxJsonBytes + 1, ' '), "deep.json: (top level): 4194305 bytes, more than the 4194304"},
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "deep.json");
            ADD_FAILURE() << "accepted " << c.text.size() << " bytes";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.says), 0u) << e.what();
        }
    }
}

TEST(JsonTest, OnlyRegularFilesAreRead) {
    for (const char* path : {"/dev/zero", "/dev/null", "/tmp"}) {
        try {
            ReadJsonFile(path);
            ADD_FAILURE() << "read " << path;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(path) + ": cannot be read: not a regular file");
        }
    }
}

TEST(JsonTest, FilesNamedInDataFilesStayInsideTheirFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kart-json-" + std::to_string(::getpid()));
    fs::create_directories(root / "content" / "data" / "presets");
    std::ofstream(root / "content" / "data" / "presets" / "a.json") << "{}";
    std::ofstream(root / "secret.json") << "{}";
    fs::create_symlink(root / "secret.json", root / "content" / "data" / "link.json");
    const std::string data = (root / "content" / "data").string(), content = (root / "content").string();
    struct Case {
        const char* relative;
        const char* says;  // empty: accepted
    } cases[] = {
        {"presets/a.json", ""},
        {"presets/../presets/a.json", ""},  // ".." that stays inside is fine
        {"../../secret.json", "leads out of"},
        {"link.json", "leads out of"},  // through a link
        {"/etc/passwd", "is an absolute path"},
        {"presets", "is not a regular file"},
        {"presets/b.json", "does not exist"},
        {"", "is empty"},
    };
    for (const Case& c : cases) {
        try {
            const std::string path =
                ResolveDataFile(c.relative, data, {content}, "vehicles.json", "vehicles[1].presets");
            EXPECT_STREQ(c.says, "") << c.relative << " resolved to " << path;
            EXPECT_EQ(path, fs::canonical(fs::path(data) / c.relative).string());
        } catch (const DataError& e) {
            const std::string expected =
                std::string("vehicles.json: vehicles[1].presets: \"") + c.relative + "\" " + c.says;
            EXPECT_EQ(std::string(e.what()).find(expected), 0u) << e.what();
        }
    }
    fs::remove_all(root);
}
