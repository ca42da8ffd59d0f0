// The game in a window: a screenshot it was asked for is written or the run fails, a data
// directory it cannot use stops it before the window opens, and buttons pressed by --click
// behave as a player's presses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../apps/ToolRun.h"
#include "../platform/TempDir.h"

namespace fs = std::filesystem;

TEST(KartApp, TheScreenshotIsWrittenOrTheRunFails) {
    TempDir dir;
    const std::string png = (dir.path / "shot.png").string();
    const test::ToolResult ok = test::RunTool("kart", {"--frames", "3", "--screenshot", png, "--window",
                                                       "640x360", "--data-dir", dir.path.string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 1000u);
    // A folder nothing may be created in: refused before the run where the test may not write
    // there (status 2), or found out when the frame is written (status 1) where it may (root).
    const test::ToolResult bad =
        test::RunTool("kart", {"--frames", "3", "--screenshot", "/proc/shot.png", "--window", "640x360",
                               "--data-dir", dir.path.string()});
    EXPECT_TRUE(bad.status == 1 || bad.status == 2) << bad.status << "\n" << bad.err;
    EXPECT_TRUE(bad.err.find("the screenshot was not written") != std::string::npos ||
                bad.err.find("cannot be written") != std::string::npos)
        << bad.err;
}

TEST(KartApp, ADataDirectoryThatCannotBeUsedEndsTheGameWithAMessage) {
    TempDir dir;
    const std::string file = (dir.path / "a-file").string();
    std::ofstream(file) << "not a folder";
    const test::ToolResult r =
        test::RunTool("kart", {"--frames", "3", "--window", "640x360", "--data-dir", file});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kart: progress can be neither saved nor read: " + file +
                         ": the data directory is not a directory"),
              std::string::npos)
        << r.err;
}

// Pressed by --click as a player would: a press the host refuses (a second video while one plays)
// does nothing, and a race reached without choosing a vehicle races the first one; neither ends
// the game or fails the run.
TEST(KartApp, ClickedButtonsNeverEndTheGame) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* said;  // on stderr
    };
    const Case cases[] = {
        {"the video button twice",
         {"--scene", "PlayerSelection", "--click", "AddMoneyButton,AddMoneyButton"},
         0,
         "a video is already playing"},
        {"a level straight from level selection",
         {"--scene", "LevelSelection", "--click", "LevelModeButton,Level1_3"},
         0,
         "there is no vehicle 0 of 6; the first one races"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (const char* a : {"--frames", "120", "--window", "640x360", "--data-dir"}) args.emplace_back(a);
        args.push_back(dir.path.string());
        const test::ToolResult r = test::RunTool("kart", args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("callbacks failed"), std::string::npos) << r.err;
    }
}
