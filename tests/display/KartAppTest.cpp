// The game in a window: a screenshot it was asked for is written or the run fails, and a data
// directory it cannot use stops it before the window opens.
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
