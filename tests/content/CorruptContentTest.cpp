// kart-sim race over a copy of the shipped content with one thing broken: it must stop before any
// scene starts, with status 2 and a message naming the file, the field and the value.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../platform/TempDir.h"
#include "platform/core/Json.h"

namespace fs = std::filesystem;
using eng::Json;

namespace {

// Runs kart-sim race once for each row of a table, on a private copy of the shipped content that
// the row has damaged, and checks how the program refuses it. The test body copies the content,
// changes or removes the row's file, and only then starts the program with KART_CONTENT_DIR
// pointing at the copy. Its two outputs are sent to files in the same temporary folder and read
// back afterwards. The shipped files are only read, so the cases do not affect each other and can
// run in any order.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    // Copies the whole buffer at once, with blanks and line ends kept. A file that is empty or
    // cannot be opened gives an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    // Replaces the old contents. The unnamed stream is flushed and closed at the end of the
    // statement, before kart-sim is started to read the file.
    std::ofstream(p, std::ios::binary) << text;
}

// Changes the first match only. A failed ASSERT leaves just this function, which must return void
// for that; the text then stays as it was and the calling test carries on, already marked as
// failed.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "the shipped file no longer holds " << from;
    text.replace(at, from.size(), to);
}

// One way to damage one file, with the complaint it must cause. Unset functions are given as
// nullptr, which makes an empty std::function that tests as false.
struct Corruption {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* file;  // relative to the content folder
    // Edits the parsed file, or (when `text` is set) its text; neither: the file is removed.
    std::function<void(Json&)> edit;
    // For damage that a parsed document cannot express, such as a file cut in half, a bare NaN or
    // 1e400, or where the exact bytes count.
    std::function<void(std::string&)> text;
    // Searched for as a part of stderr, so it can stop early: the WrongTypeInPreset row ends after
    // the field name and leaves the rest of the wording open.
    const char* message;  // expected on stderr
};

// Rows depend on the shipped content: they address entries by position or key, and assigning to a
// key that is absent adds it, as the "speeed" row does on purpose. Renaming a field in the content
// therefore means updating its rows here. The size in HugeFile is exact: 5 << 20 is 5242880 filler
// bytes, and the 24 characters before them and 2 after make 5242906. Changing that text changes
// the expected message.
const Corruption kCorruptions[] = {
    {"MissingVehicles", "data/vehicles.json", nullptr, nullptr, "data/vehicles.json: cannot be read"},
    {"TruncatedAnimals", "data/animals.json", nullptr, [](std::string& t) { t.resize(t.size() / 2); },
     "data/animals.json: invalid JSON: parse error"},
    {"UnknownVehicleField", "data/vehicles.json", [](Json& j) { j["vehicles"][0]["speeed"] = 0.5; }, nullptr,
     "data/vehicles.json: vehicles[0].speeed: unknown field"},
    {"NegativePrice", "data/vehicles.json", [](Json& j) { j["vehicles"][2]["price"] = -5; }, nullptr,
     "data/vehicles.json: vehicles[2].price: must not be negative, got -5"},
    {"BarOutOfRange", "data/vehicles.json", [](Json& j) { j["vehicles"][0]["speed"] = 0.9; }, nullptr,
     "data/vehicles.json: vehicles[0].speed: must lie within 0..0.7, got 0.9"},
    {"NoVehicles", "data/vehicles.json", [](Json& j) { j["vehicles"] = Json::array(); }, nullptr,
     "data/vehicles.json: vehicles: needs at least one vehicle"},
    {"DuplicateAnimal", "data/animals.json",
     [](Json& j) { j["animals"][1]["name"] = j["animals"][0]["name"]; }, nullptr,
     "data/animals.json: animals[1].name: repeats"},
    {"MissingPresetFile", "data/vehicles.json",
     [](Json& j) { j["vehicles"][1]["presets"] = "presets/none.json"; }, nullptr,
     "data/vehicles.json: vehicles[1].presets: \"presets/none.json\" does not exist"},
    // Files named by data files stay inside the content folder and are regular files.
    {"PresetOutsideContent", "data/vehicles.json",
     [](Json& j) { j["vehicles"][1]["presets"] = "../../../../../../etc/passwd"; }, nullptr,
     "data/vehicles.json: vehicles[1].presets: \"../../../../../../etc/passwd\" leads out of"},
    {"PresetIsADevice", "data/vehicles.json", [](Json& j) { j["vehicles"][1]["presets"] = "/dev/zero"; },
     nullptr, "data/vehicles.json: vehicles[1].presets: \"/dev/zero\" is an absolute path"},
    {"PresetIsAFolder", "data/vehicles.json", [](Json& j) { j["vehicles"][1]["presets"] = "presets"; },
     nullptr, "data/vehicles.json: vehicles[1].presets: \"presets\" is not a regular file"},
    // An English text the browser's font may lack, or one that names a part its text lacks.
    {"ChineseInEnglish", "data/texts.json", [](Json& j) { j["en"]["开始游戏"] = "开始"; }, nullptr,
     "data/texts.json: en: '开始游戏': '开始' has a character beyond printable ASCII"},
    {"UnknownPlaceholder", "data/texts.json", [](Json& j) { j["en"]["第 {0} 名 / {1}"] = "Place {2}"; },
     nullptr,
     "data/texts.json: en: '第 {0} 名 / {1}': text '第 {0} 名 / {1}': its translation 'Place {2}' uses {2}"},
    // Nesting that overflowed the stack of the error message's serialiser.
    {"DeepNesting", "tracks/level06.json", nullptr,
     [](std::string& t) { t = std::string(60000, '[') + std::string(60000, ']'); },
     "tracks/level06.json: (top level): lists and objects nest deeper than 64 levels"},
    {"HugeFile", "data/animals.json", nullptr,
     [](std::string& t) { t = "{\"animals\": [], \"pad\": \"" + std::string(5 << 20, 'x') + "\"}"; },
     "data/animals.json: (top level): 5242906 bytes, more than the 4194304 a data file may have"},
    // Finite but absurd tuning, which made positions infinite.
    {"AbsurdTopSpeed", "data/presets/racer.json", nullptr,
     [](std::string& t) { Replace(t, "\"maxSpeed\": 36", "\"maxSpeed\": 1e30"); },
     "data/presets/racer.json: KartSpeedPreset.maxSpeed: must lie within 0..200 m/s, got 1e+30"},
    {"AbsurdSurfaceSpeed", "data/surfaces.json", [](Json& j) { j["surfaces"]["ice"]["speed"] = 1e30; },
     nullptr,
     "data/surfaces.json: surfaces.ice.speed: must lie within 0.01..10 x the kart's top speed, got 1e+30"},
    {"UnknownSpray", "data/surfaces.json", [](Json& j) { j["surfaces"]["sand"]["spray"] = "smoke"; }, nullptr,
     "data/surfaces.json: surfaces.sand.spray: must be dust, splash or none, got \"smoke\""},
    {"OnePointTrack", "tracks/level02.json",
     [](Json& j) {
         // The path is removed first, so the layout is left with the points alone to describe its
         // road.
         j.erase("path");
         j["points"] = Json::array();
         // Ten entries in the same place: the list is long enough by plain count, but it holds one
         // distinct point, which is the 1 in the message.
         for (int i = 0; i < 10; ++i) j["points"].push_back(Json::array({0, 0, 0}));
     },
     nullptr, "tracks/level02.json: points: needs at least 2 distinct points, got 1"},
    {"NaNInPreset", "data/presets/racer.json", nullptr,
     [](std::string& t) { Replace(t, "\"maxSpeed\": 36", "\"maxSpeed\": NaN"); },
     "data/presets/racer.json: invalid JSON: parse error"},
    {"HugeNumberInPreset", "data/presets/racer.json", nullptr,
     [](std::string& t) { Replace(t, "\"maxSpeed\": 36", "\"maxSpeed\": 1e400"); },
     "data/presets/racer.json: invalid JSON: number overflow parsing '1e400'"},
    {"WrongTypeInPreset", "data/presets/racer.json",
     [](Json& j) { j["KartSpeedPreset"]["maxSpeed"] = "fast"; }, nullptr,
     "data/presets/racer.json: KartSpeedPreset.maxSpeed: "},
    {"UnknownPreset", "data/presets/buggy.json", [](Json& j) { j["KartTurboPreset"] = Json::object(); },
     nullptr, "data/presets/buggy.json: KartTurboPreset: unknown preset"},
    {"NegativeFriction", "data/surfaces.json", [](Json& j) { j["surfaces"]["dirt"]["friction"] = -1; },
     nullptr, "data/surfaces.json: surfaces.dirt.friction: must lie within 0..10, got -1"},
    {"MissingLevel", "tracks/level07.json", nullptr, nullptr, "tracks/level07.json: cannot be read"},
    {"UnknownSurface", "tracks/level03.json", [](Json& j) { j["roadSurface"] = "lava"; }, nullptr,
     "tracks/level03.json: roadSurface: unknown surface \"lava\""},
    {"HazardCountZero", "tracks/level02.json",
     [](Json& j) { j["hazards"] = Json::parse(R"([{"at": 50, "count": 0}])"); }, nullptr,
     "tracks/level02.json: hazards[0].count: must be from 1 to 16, got 0"},
    {"NoSuchVehicle", "tracks/level05.json",
     [](Json& j) { j["aiKarts"] = Json::parse(R"([{"vehicle": 9}])"); }, nullptr,
     "tracks/level05.json: aiKarts[0].vehicle: there is no vehicle 9"},
    {"UnknownItem", "tracks/level04.json",
     [](Json& j) { j["itemBoxes"] = Json::parse(R"([{"at": 100, "item": "Banana"}])"); }, nullptr,
     "tracks/level04.json: itemBoxes[0].item: unknown item \"Banana\""},
    {"ZeroSampleSpacing", "tracks/freemode.json", [](Json& j) { j["sampleSpacing"] = 0; }, nullptr,
     "tracks/freemode.json: sampleSpacing: must lie within 0.5..50, got 0"},
    {"NegativeStraight", "tracks/level01.json", [](Json& j) { j["path"][0]["straight"] = -10; }, nullptr,
     "tracks/level01.json: path[0].straight: must be a positive number up to 50000, got -10"},
    {"UnknownLayoutField", "tracks/level09.json", [](Json& j) { j["gravity"] = 3; }, nullptr,
     "tracks/level09.json: gravity: unknown field"},
    {"MissingDrivers", "data/drivers.json", nullptr, nullptr, "data/drivers.json: cannot be read"},
    {"DriftFieldOnAPlainDriver", "data/drivers.json",
     [](Json& j) { j["drivers"]["steady"]["driftStartThreshold"] = 0.5; }, nullptr,
     "data/drivers.json: drivers.steady.driftStartThreshold: is for drifting drivers only"},
    {"SteerOutOfRange", "data/drivers.json", [](Json& j) { j["drivers"]["drifter"]["steerAmount"] = 0; },
     nullptr, "data/drivers.json: drivers.drifter.steerAmount: must lie within 0.1..100, got 0"},
    {"NoSuchDriver", "tracks/level06.json",
     [](Json& j) { j["aiKarts"] = Json::parse(R"([{"vehicle": 2, "driver": "stuntman"}])"); }, nullptr,
     "tracks/level06.json: aiKarts[0].driver: there is no driver \"stuntman\" in drivers.json"},
    {"SharedStartSlot", "tracks/level03.json",
     [](Json& j) {
         // The two karts are 1 m apart sideways (-3 and -2) and 1.5 m apart lengthwise (9 and
         // 10.5). Both gaps must be too small for a clash, since 2 m sideways or 3 m lengthwise
         // would be enough on its own.
         j["aiKarts"] = Json::parse(R"([{"offset": -3, "behind": 9}, {"offset": -2, "behind": 10.5}])");
     },
     nullptr,
     "tracks/level03.json: aiKarts[1]: stands on aiKarts[0]'s start slot (karts need 2 m side by side or 3 m "
     "one behind the other)"},
    {"MissingThemes", "data/themes.json", nullptr, nullptr, "data/themes.json: cannot be read"},
    {"LevelWithoutTheme", "data/themes.json", [](Json& j) { j["levels"].erase("level07"); }, nullptr,
     "data/themes.json: levels: has no theme for \"level07\""},
    {"UnknownHorizon", "data/themes.json", [](Json& j) { j["themes"]["desert"]["horizon"] = "pyramids"; },
     nullptr,
     "data/themes.json: themes.desert.horizon: must be one of hills, mountains, dunes, skyline, peaks, got "
     "\"pyramids\""},
    {"CheckpointsTooClose", "tracks/level08.json", [](Json& j) { j["checkpointSpacing"] = 1; }, nullptr,
     "tracks/level08.json: checkpointSpacing: must lie within 5..1000, got 1"},
};

// Test listings show the case's name rather than the bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* os) {
    *os << c.name;
}

// Adds nothing of its own; it ties the table's row type to TEST_P, which hands the row out through
// GetParam.
class CorruptContent : public testing::TestWithParam<Corruption> {};

}  // namespace

// One body serves every row, and the row's two functions decide which of the three kinds of damage
// is done.
TEST_P(CorruptContent, StopsBeforeTheRaceNamingFileFieldAndValue) {
    const Corruption& c = GetParam();
    TempDir dir;
    // A fresh copy for each case, so damage from one row cannot show up in another.
    for (const char* folder : {"data", "tracks"})
        fs::copy(fs::path(KART_CONTENT_DIR) / folder, dir.path / folder, fs::copy_options::recursive);
    const fs::path file = dir.path / c.file;
    // Text is looked at first, so a row that set both functions would have only this one applied.
    if (c.text) {
        std::string text = ReadText(file);
        c.text(text);
        WriteText(file, text);
    } else if (c.edit) {
        // The shipped file has to parse before it can be edited. Writing it back may change its
        // layout, but apart from the edit the data stays the same.
        Json j = Json::parse(ReadText(file));
        c.edit(j);
        WriteText(file, j.dump(1));
    } else {
        // With neither function set, the file is missing altogether rather than empty, which is
        // what "cannot be read" in these rows refers to.
        fs::remove(file);
    }

    const fs::path out = dir.path / "stdout", err = dir.path / "stderr";
    // The assignment in front of the command sets the variable for that command only, and the
    // quotes keep a path with spaces in one piece. No --level is given, yet rows damage many
    // different tracks, so the program has to check the content as a whole and not just the track
    // it would race on.
    const std::string command = "KART_CONTENT_DIR='" + dir.path.string() +
                                "' " KART_TEST_BINARY_DIR "/apps/kart-sim race >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    // The result is a wait status, not an exit code, and has to be unpacked with the macros below.
    const int status = std::system(command.c_str());
    // ASSERT, because WEXITSTATUS means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << "kart-sim did not exit normally: " << status;
    // A crash that the shell turns into an exit code of 128 plus the signal number passes the
    // check above and is caught here.
    EXPECT_EQ(WEXITSTATUS(status), 2) << ReadText(err);
    EXPECT_NE(ReadText(err).find(c.message), std::string::npos) << "stderr: " << ReadText(err);
    // A race prints its result to stdout, so an empty file shows that none was run.
    EXPECT_EQ(ReadText(out), "") << "a race ran on broken content";
}

// ValuesIn makes one test from each row, so a new row needs no other change.
INSTANTIATE_TEST_SUITE_P(Shipped, CorruptContent, testing::ValuesIn(kCorruptions),
                         [](const testing::TestParamInfo<Corruption>& info) {
                             // Without this function the tests would be numbered, and adding a row
                             // in the middle would shift the numbers after it.
                             return std::string(info.param.name);
                         });
