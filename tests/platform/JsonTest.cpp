#include <gtest/gtest.h>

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
    const Json doc = ParseJson(R"({"a": 1e39, "b": 3000000000, "c": 1.5, "d": "x"})", "f.json");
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
}
