/*
 * Turns the game's command line into an Options value and a window size, and refuses bad input
 * before a window opens. The option library first checks each flag by itself and the pairs that
 * exclude each other; ParseOptions then checks what needs parsing, a second flag or the file
 * system. The helpers return an empty string for good input and otherwise the reason, which
 * ParseOptions prints behind the flag's name before returning 2. Limits that depend on the game's
 * data, such as the number of vehicles, are left to the caller, which checks them once that data
 * is loaded.
 */
#include "Options.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "content/scenes/RaceData.h"
#include "control/ThumbDriver.h"
#include "platform/app/CommandLine.h"
#include "progress/DailyChallenge.h"

namespace kart {

namespace {

// The window sizes the game lays its screens out for.
constexpr int kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

// "WxH" in decimal digits and nothing else ("1280x720junk" or "+1280x 720" are typos, not sizes);
// empty when it is one within the sizes above, else what is wrong.
std::string SizeProblem(const std::string& s, int& w, int& h) {
    // Only the first x splits the text. In "1280x720x2" the second part becomes "720x2", which
    // fails the digit test.
    const size_t x = s.find('x');
    auto whole = [](const std::string& digits, int& out) {
        // Five digits at most keep std::stoi within int: 99999 fits, while a much longer number
        // would make it throw. The digit test also shuts out signs and spaces, which std::stoi
        // would accept.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    // The test for a missing x has to come first, since the two substr calls rely on its position.
    // The width may already be stored when the height is refused, so w and h count only when the
    // result is empty.
    if (x == std::string::npos || !whole(s.substr(0, x), w) || !whole(s.substr(x + 1), h))
        return "must look like 1280x720, got " + s;
    if (w < kMinWidth || w > kMaxWidth)
        return "the width must be from " + std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) +
               ", got " + s;
    if (h < kMinHeight || h > kMaxHeight)
        return "the height must be from " + std::to_string(kMinHeight) + " to " + std::to_string(kMaxHeight) +
               ", got " + s;
    return {};
}

// The names in a comma-separated --click list; empty names (",,," or "A,,B") are typos.
std::string SplitClicks(const std::string& list, std::vector<std::string>& names) {
    names.clear();
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        // Spaces are kept as part of a name: "A, B" gives "A" and " B".
        std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (name.empty()) return "an empty button name in \"" + list + "\"";
        names.push_back(std::move(name));
        // The last name has no comma behind it and ends the loop. In "A," the comma is found, from
        // moves to the end of the text, and the next round sees an empty name and refuses the
        // list.
        if (comma == std::string::npos) return {};
        from = comma + 1;
    }
}

// Empty when a PNG can be written at `path`, else why not: checked before the window opens, so a
// typo costs no run.
std::string ScreenshotProblem(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    fs::path dir = p.parent_path();
    // A bare "shot.png" has no parent part; it will be written to the current folder, so that is
    // the folder to check.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // A path ending in a slash has an empty filename. The overloads taking an error code return
    // false instead of throwing, so a file that does not exist yet passes.
    if (p.filename().empty() || fs::is_directory(p, ec)) return "names a folder, not a file";
    // Writing to a pipe waits for a reader that may never come; a device is no picture file.
    if (fs::exists(fs::symlink_status(p, ec)) && !fs::is_regular_file(p, ec)) return "is not a regular file";
    // A name the file system cannot hold fails only when the last frame is written, after the run.
    if (path.size() >= PATH_MAX)
        return "is longer than the " + std::to_string(PATH_MAX - 1) + " bytes a path may have";
    if (!fs::is_directory(dir, ec)) return "'" + dir.string() + "' is not an existing folder";
    if (::access(dir.c_str(), W_OK) != 0) return "'" + dir.string() + "' cannot be written";
    // pathconf gives -1 when there is no limit or it cannot be told, and the test below then skips
    // the check. The limit counts bytes: with 255, a name of 252 letters plus ".png" is one too
    // long.
    const long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && p.filename().string().size() > static_cast<size_t>(nameMax))
        return "its file name is longer than the " + std::to_string(nameMax) + " bytes the folder allows";
    return {};
}

}  // namespace

int ParseOptions(int argc, const char* const* argv, Options& o, int& width, int& height, std::ostream& out,
                 std::ostream& err) {
    eng::CommandLine app{"Kart racer"};
    // Every number is checked here; a value out of range ends the game with status 2.
    app.add_option("--level", o.level, "Start straight in a race on this level (1-11; 0: the splash)")
        ->transform(eng::WholeRange(0, content::kLevelCount));
    app.add_option("--mode", o.mode, "Race mode: 1 = free mode, 2 = level mode")
        ->transform(eng::WholeRange(1, 2));
    app.add_option("--environment", o.environment, "Environment: 1 day, 2 dusk")
        ->transform(eng::WholeRange(1, 2));
    // A coarse bound only. Run compares the vehicle, animal and cup numbers with the loaded race
    // data after this function has returned.
    app.add_option("--vehicle", o.vehicle, "Vehicle number (1-based)")->transform(eng::WholeRange(1, 1000));
    app.add_option("--animal", o.animal, "Animal number (1-based)")->transform(eng::WholeRange(1, 1000));
    auto* autopilot = app.add_flag("--autopilot", o.autopilot, "The player's kart drives itself");
    // Both at once drove the same kart, each overwriting the other's inputs every frame.
    app.add_option("--inputs", o.inputs,
                   "Drive the player's kart from this timed script (JSON); frames then step 1/60 s each")
        ->excludes(autopilot)
        ->check(eng::NotEmpty());
    app.add_option("--thumb", o.thumb,
                   "The player's kart is driven through the touch buttons as a person would: a reaction time "
                   "in seconds, +drift to drift in bends (e.g. 0.25+drift); frames then step 1/60 s each")
        ->check(eng::NotEmpty());
    app.add_option("--frames", o.frames, "Quit after this many frames (0: run until closed)")
        ->transform(eng::WholeRange(0, 100000000));
    app.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file")
        ->check(eng::NotEmpty());
    app.add_option("--window", o.window, "Window size, e.g. 1280x720");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    app.add_option("--data-dir", o.dataDir, "Where progress is stored")->check(eng::NotEmpty());
    // A seed of 0 is the same as none: the game then takes one from the clock.
    app.add_option("--seed", o.seed, "Random seed (default: from the clock)")->transform(eng::Digits());
    app.add_option("--scene", o.scene, "Start on this scene instead of the splash")->check(eng::NotEmpty());
    // One text split here: the option library's own splitting made ",,," swallow the flags after it.
    std::string clicks;
    app.add_option("--click", clicks,
                   "Click these buttons by object name, comma-separated, one every 30 frames (to reach a "
                   "screen for a screenshot, e.g. --scene MainMenu --click SettingButton)")
        ->check(eng::NotEmpty());
    app.add_flag("--dev", o.dev, "Development mode");
    app.add_option("--language", o.language, "Show the game in this language for this run (zh or en)")
        ->check(CLI::IsMember({"zh", "en"}));
    app.add_option("--quality", o.quality,
                   "Draw at this quality for this run (low, medium or high): shadows, scenery and effects")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    app.add_option("--difficulty", o.difficulty,
                   "Race the computer drivers at this difficulty for this run (easy, normal or hard)")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    // Kept so that --cup and --daily can exclude it. With --daily also excluding --cup, at most
    // one of the three kinds of race can be asked for.
    auto* trial =
        app.add_flag("--time-trial", o.timeTrial,
                     "The race of --level (or --mode 1, the arena) as a time trial against its ghost");
    auto* cup = app.add_option("--cup", o.cup, "Start straight in the first race of this cup (1-4)")
                    ->transform(eng::WholeRange(1, 100))
                    ->excludes(trial);
    app.add_flag("--daily", o.daily, "Start straight in the day's challenge")->excludes(trial)->excludes(cup);
    app.add_option("--date", o.date, "Take this day (YYYY-MM-DD) as today, for this run")
        ->check(eng::NotEmpty());
    app.add_flag("--no-vsync", o.novsync, "Render as fast as possible");
    app.add_option("--max-pixel-ratio", o.maxPixelRatio,
                   "Browser: draw at most this many pixels per CSS pixel (default 3)")
        ->check(eng::FiniteRange(0.5, 8));
    try {
        app.parse(argc, argv);
    } catch (const eng::CommandLineError& e) {
        return app.exit(e, out, err) == 0 ? 0 : 2;
    }
    // ParseDate gives 0 for a text it does not take as a day. An empty date is skipped because it
    // means the flag was not given.
    if (!o.date.empty() && daily::ParseDate(o.date) == 0) {
        err << "kart: --date must be a day from 2000-01-01 on, written YYYY-MM-DD, got " << o.date << '\n';
        return 2;
    }
    // Runs without --window too, as the default "1280x720" takes the same path, so width and
    // height are set whenever the game goes on.
    if (std::string why = SizeProblem(o.window, width, height); !why.empty()) {
        err << "kart: --window " << why << '\n';
        return 2;
    }
    if (!clicks.empty()) {
        if (std::string why = SplitClicks(clicks, o.clicks); !why.empty()) {
            err << "kart: --click: " << why << '\n';
            return 2;
        }
    }
    if (!o.screenshot.empty()) {
        // The picture is requested when frame + 1 equals --frames, during frame 599 for --frames
        // 600. With 0 there is no such frame.
        if (o.frames == 0) {
            err << "kart: --screenshot needs --frames N (the last frame is the one written)\n";
            return 2;
        }
        if (std::string why = ScreenshotProblem(o.screenshot); !why.empty()) {
            err << "kart: --screenshot " << o.screenshot << ": " << why << '\n';
            return 2;
        }
    }
    if (!o.thumb.empty()) {
        try {
            // Parsed only to see whether it throws; the result is dropped. The game parses the
            // same text again when it registers the race scene, with no handler around it, so a
            // bad skill has to be stopped here.
            Torvane::ThumbSkill::Parse(o.thumb);
        } catch (const std::invalid_argument& e) {
            err << "kart: --thumb must be " << e.what() << '\n';
            return 2;
        }
        // The excludes above covers only --inputs with --autopilot. This adds --thumb, so that a
        // single driver at most is in charge of the player's kart.
        if (o.autopilot || !o.inputs.empty()) {
            err << "kart: --thumb drives the player's kart; leave out --autopilot and --inputs\n";
            return 2;
        }
    }
    return -1;
}

}  // namespace kart
