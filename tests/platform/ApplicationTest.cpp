/*
 * Checks which links an Application agrees to open, how a link reaches the opener, and that quit
 * and development mode act on the Engine. The table of links runs against a recording opener, so
 * nothing is launched. The last two tests use the built-in opener with PATH pointed at a temporary
 * directory. PATH belongs to the whole process, so both save it first and put it back before their
 * checks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"

using namespace eng;

namespace {

struct LinkCase {
    const char* url;
    bool opened;
};

// Anything a data file or a compromised page could slip in must be refused.
const LinkCase kLinks[] = {
    {"https://example.com/privacy?x=1&y='2'", true},
    {"http://localhost:8080/", true},
    {"HTTPS://EXAMPLE.COM", true},  // schemes are case-insensitive
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com/", false},
    {"mailto:a@example.com", false},
    {"", false},
    {"https://", false},              // no host
    {"http:///etc/passwd", false},    // no host
    {" https://example.com", false},  // leading space
    {"https://example.com/a b", false},
    {"https://example.com/\n--new-window", false},
    {"httpsx://example.com", false},
};

struct Recorded {
    std::vector<std::string> urls;
    Application::LinkOpener opener() {
        // The lambda keeps a pointer to this object, so the Recorded must outlive each call to the
        // opener.
        return [this](const std::string& url) {
            urls.push_back(url);
            return true;
        };
    }
};

TEST(Application, OpensOnlyHttpAndHttpsLinks) {
    Engine engine;
    Recorded opened;
    Application app(engine, opened.opener());
    for (const LinkCase& c : kLinks) {
        SCOPED_TRACE(c.url);
        ScopedLogCapture log;
        // One recorder serves the whole table, so the URLs of the previous case have to go first.
        // The log capture is new for each case.
        opened.urls.clear();
        EXPECT_EQ(app.OpenLink(c.url), c.opened);
        if (c.opened) {
            EXPECT_EQ(opened.urls, std::vector<std::string>{c.url});
            EXPECT_TRUE(log->entries().empty());
        } else {
            // A refusal has to happen before the opener is reached; a false result alone would not
            // show that.
            EXPECT_TRUE(opened.urls.empty());
            EXPECT_TRUE(log->Contains("OpenLink refused", LogLevel::Warning));
        }
    }
}

TEST(Application, QuitAndDevelopmentModeGoToTheEngine) {
    Engine engine;
    Application app(engine, Recorded{}.opener());
    EXPECT_FALSE(app.IsDevelopment());
    engine.SetDevelopmentMode(true);
    EXPECT_TRUE(app.IsDevelopment());
    EXPECT_FALSE(engine.quitRequested());
    app.Quit();
    EXPECT_TRUE(engine.quitRequested());
}

// The real opener, pointed at a stand-in xdg-open that records its arguments: the URL must arrive
// as one argument, with nothing interpreted by a shell.
TEST(Application, SystemOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
    TempDir dir;
    std::string record = (dir.path / "args").string();
    std::string marker = (dir.path / "shell-ran").string();
    {
        // The script writes the argument count and the first argument to a .tmp file and then
        // renames it. The final name therefore appears only once the content is complete, and the
        // wait below cannot read half a record.
        std::ofstream script(dir.path / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".tmp'\n/bin/mv '" << record
               << ".tmp' '" << record << "'\n";
    }
    chmod((dir.path / "xdg-open").c_str(), 0700);
    const char* path = getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid after setenv.
    std::string oldPath = path ? path : "";
    setenv("PATH", dir.path.c_str(), 1);

    // A shell would run the id commands and create the marker file, and would split the line at
    // the semicolon, the ampersand and the pipe.
    const std::string url = "https://example.com/$(id>" + marker + ");`id>" + marker + "`&x='1'|y";
    Engine engine;
    Application app(engine);
    bool opened = app.OpenLink(url);
    // Restored before the ASSERT, which leaves the function when it fails.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    // OpenLink may return before the script is done, so this polls for up to 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Application, SystemOpenerReportsAMissingProgram) {
    TempDir empty;
    const char* path = getenv("PATH");
    std::string oldPath = path ? path : "";
    // The directory is empty, so the search for xdg-open finds nothing.
    setenv("PATH", empty.path.c_str(), 1);
    Engine engine;
    Application app(engine);
    ScopedLogCapture log;
    bool opened = app.OpenLink("https://example.com/");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log->Contains("cannot start xdg-open", LogLevel::Error));
}

}  // namespace
