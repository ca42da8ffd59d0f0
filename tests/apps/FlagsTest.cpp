// Every number a player can give the programs is checked: a bad value is an error with status 2
// and a line naming the flag, never a silent fallback or a run that measures nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "../platform/TempDir.h"
#include "ToolRun.h"

namespace {

// Runs the built kart and kart-sim as child processes with one unusual argument or environment
// variable at a time and compares exit status, stderr and, where it matters, stdout. The first
// test walks a table of rows through test::RunTool, which forks, changes the child's environment
// and collects both outputs. The later tests stand alone because they need a pipe, a file or a
// variable prepared first, or expect the run to go ahead. Status 2 stands for a refused argument,
// 1 for a data directory that cannot be used and 0 for a run that took place.
struct FlagCase {
    const char* program;
    // Handed over one per argv entry with no shell between, so an empty string or the space inside
    // "+1280x 720" reaches the program as written.
    std::vector<std::string> args;
    // A child that dies from a signal gives -1 and one that cannot be started gives 127, so
    // neither can pass for the expected 2.
    int status;
    // Matched anywhere in the text, so a row may leave out the program name that stands before the
    // flag.
    const char* says;  // part of stderr
};

// kart runs without a display here: flags are checked before it looks for one.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};

TEST(Flags, BadValuesAreErrorsNamingTheFlag) {
    // Some rows look alike but reach different checks. For --animal, 0 fails the option's own
    // range of 1 to 1000, while 7 passes it and fails against the 6 animals there are. Level 0 is
    // refused by kart-sim only, since kart's range starts at 0. The long names are sized to their
    // limits: 300 letters plus ".png" make 304 bytes, over 255 for one name, and 5000 letters take
    // the whole path over 4095. The large seed is exactly one above the greatest 64-bit value.
    const FlagCase cases[] = {
        {"kart", {"--level", "-5"}, 2, "--level: Value -5 not in range 0 to 11"},
        {"kart", {"--level", "12"}, 2, "--level: Value 12 not in range 0 to 11"},
        {"kart", {"--mode", "3"}, 2, "--mode: Value 3 not in range 1 to 2"},
        {"kart", {"--environment", "0"}, 2, "--environment: Value 0 not in range 1 to 2"},
        {"kart", {"--vehicle", "99"}, 2, "kart: --vehicle must be from 1 to 6, got 99"},
        {"kart", {"--animal", "7"}, 2, "kart: --animal must be from 1 to 6, got 7"},
        {"kart", {"--animal", "0"}, 2, "--animal: Value 0 not in range 1 to 1000"},
        {"kart", {"--frames", "-1"}, 2, "--frames: Value -1 not in range 0 to 100000000"},
        {"kart", {"--seed", "-1"}, 2, "--seed: must be a whole number of 0 or more, got -1"},
        {"kart", {"--window", "10x10"}, 2, "kart: --window the width must be from 320 to 7680, got 10x10"},
        {"kart",
         {"--window", "320x239"},
         2,
         "kart: --window the height must be from 240 to 4320, got 320x239"},
        // The option library's splitting took the flags after ",,," for button names.
        {"kart", {"--click", ",,,", "--frames", "5"}, 2, "kart: --click: an empty button name in \",,,\""},
        {"kart", {"--click", "PlayButton,,Back"}, 2, "an empty button name in \"PlayButton,,Back\""},
        {"kart",
         {"--frames", "5", "--screenshot", "/tmp/" + std::string(300, 'a') + ".png"},
         2,
         "its file name is longer than the 255 bytes the folder allows"},
        {"kart",
         {"--frames", "5", "--screenshot", "/tmp/" + std::string(5000, 'a') + ".png"},
         2,
         "is longer than the 4095 bytes a path may have"},
        {"kart-sim",
         {"mix", "--measure", "/dev/zero"},
         2,
         "/dev/zero: file: cannot be read: not a regular file"},
        {"kart-sim", {"mix", "--measure", "/tmp"}, 2, "/tmp: file: cannot be read: not a regular file"},
        {"kart",
         {"--frames", "5", "--screenshot", "/no/such/dir/x.png"},
         2,
         "'/no/such/dir' is not an existing folder"},
        {"kart", {"--frames", "5", "--screenshot", "/tmp"}, 2, "names a folder, not a file"},
        {"kart", {"--screenshot", "out.png"}, 2, "--screenshot needs --frames N"},
        {"kart-sim", {"bench", "--seconds", "1e9"}, 2, "--seconds: must be from 0.001 to 3600, got 1e9"},
        {"kart-sim", {"bench", "--seconds", "inf"}, 2, "--seconds: must be a finite number, got inf"},
        {"kart-sim", {"bench", "--seconds", "nan"}, 2, "--seconds: must be a finite number, got nan"},
        {"kart-sim", {"bench", "--seconds", "0"}, 2, "--seconds: must be from 0.001 to 3600, got 0"},
        {"kart-sim", {"bench", "--karts", "65"}, 2, "--karts: Value 65 not in range 1 to 64"},
        {"kart-sim", {"bench", "--level", "12"}, 2, "--level: Value 12 not in range 1 to 11"},
        {"kart-sim",
         {"soak", "--max-seconds", "3.6e7"},
         2,
         "--max-seconds: must be from 0.001 to 3600, got 3.6e7"},
        {"kart-sim", {"soak", "--races", "0"}, 2, "--races: Value 0 not in range 1 to 100000"},
        {"kart-sim",
         {"race", "--max-seconds", "1e9"},
         2,
         "--max-seconds: must be from 0.001 to 3600, got 1e9"},
        {"kart-sim",
         {"race", "--max-seconds", "-inf"},
         2,
         "--max-seconds: must be a finite number, got -inf"},
        {"kart-sim", {"race", "--level", "0"}, 2, "--level: Value 0 not in range 1 to 11"},
        {"kart-sim", {"race", "--vehicle", "7"}, 2, "kart-sim race: --vehicle must be from 1 to 6, got 7"},
        {"kart-sim", {"race", "--seed", "x"}, 2, "--seed: must be a whole number of 0 or more, got x"},
        // CLI11 alone read these as 3 (hex) and as 2^64 - 1 (pinned), and ran that without a word.
        {"kart-sim",
         {"race", "--level", "0x3"},
         2,
         "--level: must be a whole number in decimal digits, got 0x3"},
        {"kart", {"--vehicle", "+2"}, 2, "--vehicle: must be a whole number in decimal digits, got +2"},
        {"kart-sim",
         {"bench", "--seed", "18446744073709551616"},
         2,
         "--seed: must be at most 18446744073709551615, got 18446744073709551616"},
        {"kart-sim", {"race", "--pilot-start", "nan"}, 2, "--pilot-start: must be a finite number, got nan"},
        {"kart-sim", {"race", "--pilot-start", "601"}, 2, "--pilot-start: must be from 0 to 600, got 601"},
        {"kart", {"--autopilot", "--inputs", "drive.json"}, 2, "--autopilot excludes --inputs"},
        // An unset shell variable: the real save, or no save, or the autopilot, without a word.
        {"kart", {"--data-dir", ""}, 2, "--data-dir: must not be empty"},
        {"kart", {"--click", ""}, 2, "--click: must not be empty"},
        {"kart", {"--language", "fr"}, 2, "--language: fr not in {zh,en}"},
        {"kart-sim", {"race", "--inputs", ""}, 2, "--inputs: must not be empty"},
        {"kart-sim", {"soak", "--data-dir", ""}, 2, "--data-dir: must not be empty"},
        {"kart", {"--window", "1280x720junk"}, 2, "--window must look like 1280x720, got 1280x720junk"},
        {"kart", {"--window", "+1280x 720"}, 2, "--window must look like 1280x720, got +1280x 720"},
        {"kart",
         {"--frames", "5", "--screenshot", "/dev/null"},
         2,
         "--screenshot /dev/null: is not a regular file"},
    };
    // The checks below are EXPECTs, so a failing row does not hide the rows after it.
    for (const FlagCase& c : cases) {
        // Only for the failure message: the program gets the separate arguments, not this joined
        // text.
        std::string line = c.program;
        for (const std::string& a : c.args) line += " " + a;
        const test::ToolResult r = test::RunTool(c.program, c.args, kNoDisplay);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
        // Results go to stdout, so anything here means that the program went on in spite of the
        // bad value.
        EXPECT_EQ(r.out, "") << line;
    }
}

// A number with leading zeros is still decimal: CLI11 alone took "010" for octal 8.
TEST(Flags, WholeNumbersAreReadInDecimal) {
    // Octal 8 would also be a valid level, so the status alone cannot tell the two readings apart;
    // the level in the output does. The limit of one second keeps the race short.
    const test::ToolResult r = test::RunTool("kart-sim", {"race", "--level", "010", "--max-seconds", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // "starts with" test. The comma ends the number, so 100 would not match.
    EXPECT_EQ(r.out.rfind("{\"level\":10,", 0), 0u) << r.out;
}

// A screenshot written into a pipe waited for a reader for ever, after the whole run; a recording
// measured from one waited for a writer.
TEST(Flags, PipesAreRefusedBeforeTheRun) {
    TempDir dir;
    const std::string fifo = (dir.path / "shot.png").string();
    // Nobody holds the other end, so a program that opened this pipe in the usual way would block,
    // and RunTool waits without a time limit. Mode 0600 lets the owner read and write, which
    // leaves the file's type as the reason for a refusal.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const test::ToolResult r = test::RunTool("kart", {"--frames", "5", "--screenshot", fifo}, kNoDisplay);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--screenshot " + fifo + ": is not a regular file"), std::string::npos) << r.err;
    // The same pipe from the reading side: here the program would wait for data instead of for a
    // reader.
    const test::ToolResult m = test::RunTool("kart-sim", {"mix", "--measure", fifo});
    EXPECT_EQ(m.status, 2) << m.err;
    EXPECT_NE(m.err.find(fifo + ": file: cannot be read: not a regular file"), std::string::npos) << m.err;
}

TEST(Flags, ADataDirectoryThatCannotBeUsedIsAnErrorNotAMemoryRun) {
    TempDir dir;
    const std::string file = (dir.path / "a-file").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // child looks at it.
    std::ofstream(file) << "not a folder";
    // Both commands accept a data directory and must refuse it with the same words.
    for (const char* command : {"race", "soak"}) {
        const test::ToolResult r =
            test::RunTool("kart-sim", {command, "--data-dir", file, "--max-seconds", "1"});
        // Status 1 rather than 2: the flag is well formed and only using the folder fails. An
        // empty --data-dir, in the table above, gives 2.
        EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
        EXPECT_NE(
            r.err.find("--data-dir cannot be used: " + file + ": the data directory is not a directory"),
            std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Flags, AnEmptyContentFolderVariableIsIgnoredWithAWarning) {
    // The "=" matters: RunTool splits the entry at position 16 and sets the variable to an empty
    // value. Without it the variable would be removed and there would be nothing to warn about.
    const test::ToolResult r =
        test::RunTool("kart-sim", {"race", "--level", "1", "--max-seconds", "2"}, {"KART_CONTENT_DIR="});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("KART_CONTENT_DIR is set but empty; using the built-in"), std::string::npos)
        << r.err;
    // A timeout is the expected end after 2 seconds and shows that a race really ran on the
    // built-in content.
    EXPECT_NE(r.out.find("\"result\":\"timeout\""), std::string::npos) << r.out;
}

}  // namespace
