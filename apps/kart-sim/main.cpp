// kart-sim: headless kart simulation tool.
//   kart-sim scenario FILE.json   scripted kart physics run, JSON-lines trace on stdout
//   kart-sim race [options]       one race through the real scene flow, with the autopilot
//   kart-sim cup N [options]      a whole cup with the autopilot: standings, points, trophy
//   kart-sim challenge [--date D] the day's challenge (--play: raced with the autopilot)
//   kart-sim bench [options]      all-computer race throughput
//   kart-sim soak [options]       races back to back, checking state, store and memory
//   kart-sim playtest [options]   every level and vehicle driven as a person on a phone would
//   kart-sim mix [options]        autopilot races with sound, rendered off-line: peak, clipping, loudness
#include <iostream>

#include "Mix.h"
#include "Modes.h"
#include "Playtest.h"
#include "Race.h"
#include "Scenario.h"
#include "Soak.h"
#include "content/scenes/RaceScene.h"
#include "platform/app/CommandLine.h"

// Every option is bound to a field of its subcommand's options struct, or to a local, before
// anything is parsed, so these variables must live until app.parse has filled them and the chosen
// Run function has read them. A flag that is not given leaves the struct's own default in place.
// After parsing, one subcommand is dispatched and its return value becomes the process status. The
// scenario subcommand is the exception: it is loaded and run here, with its own error handling.
int main(int argc, char** argv) {
    eng::CommandLine app{"Headless kart simulation tool"};
    // One subcommand is required, so a bare kart-sim is refused during parsing and the dispatch
    // below can rely on one of its branches being taken.
    app.require_subcommand(1);
    std::string file;
    auto* scenario =
        app.add_subcommand("scenario", "Run a scripted kart scenario and print its trace (JSON lines)");
    scenario->add_option("FILE", file, "Scenario file (JSON)")->required();
    // Stays empty when --vehicle is not given, and LoadScenario receives it either way. The
    // NotEmpty check keeps an explicit empty value from passing for an absent flag.
    std::string scenarioVehicle;
    scenario
        ->add_option("--vehicle", scenarioVehicle,
                     "Game vehicle (a name from vehicles.json) for every kart of the file")
        ->check(eng::NotEmpty());
    // Every number is checked here; a value out of range ends the tool with status 2.
    const auto seconds = eng::FiniteRange(0.001, kartsim::kMaxSimulatedSeconds);
    // Shared by race and bench, so both accept the same levels. The bound follows
    // content::kLevelCount, but the help texts spell out 1-11 by hand and have to be changed along
    // with it.
    const auto level = eng::WholeRange(1, content::kLevelCount);
    kartsim::RaceOptions race;
    auto* raceCmd = app.add_subcommand(
        "race", "Run one race with the autopilot (or a script) and print its result (JSON)");
    raceCmd->add_option("--level", race.level, "Level number (1-11)")->transform(level);
    raceCmd->add_option("--mode", race.mode, "Mode: 1 = free mode, 2 = level mode")
        ->transform(eng::WholeRange(1, 2));
    raceCmd->add_option("--environment", race.environment, "Environment: 1 or 2")
        ->transform(eng::WholeRange(1, 2));
    // 1000 is only a coarse bound, not the number of vehicles: 900 passes here and reaches
    // RunRace. The same goes for --animal and for the vehicle numbers of cup and playtest.
    raceCmd->add_option("--vehicle", race.vehicle, "Vehicle number (1-based)")
        ->transform(eng::WholeRange(1, 1000));
    raceCmd->add_option("--animal", race.animal, "Animal number (1-based)")
        ->transform(eng::WholeRange(1, 1000));
    raceCmd->add_option("--seed", race.seed, "Random seed")->transform(eng::Digits());
    raceCmd->add_option("--max-seconds", race.maxSeconds, "Simulated seconds before giving up (at most 3600)")
        ->check(seconds);
    raceCmd->add_option("--data-dir", race.dataDir, "Progress store directory (default: a temporary store)")
        ->check(eng::NotEmpty());
    // Zero is allowed and makes the autopilot set off with the scene, without waiting out the
    // countdown.
    raceCmd
        ->add_option("--pilot-start", race.pilotStart,
                     "Seconds after the scene starts that the autopilot sets off (default 4, the countdown)")
        ->check(eng::FiniteRange(0, 600));
    raceCmd
        ->add_option("--inputs", race.inputs,
                     "Drive the player's kart from this timed script (JSON) instead of the autopilot")
        ->check(eng::NotEmpty());
    raceCmd
        ->add_option("--thumb", race.thumb,
                     "Drive the player's kart through the touch buttons as a person would: a reaction "
                     "time in seconds, +drift to drift in bends (e.g. 0.25+drift)")
        ->check(eng::NotEmpty());
    // The match is exact and case-sensitive, so "Easy" is refused while "easy" passes.
    raceCmd
        ->add_option("--difficulty", race.difficulty,
                     "The computer drivers' difficulty: easy, normal or hard")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    // The text is split at the commas first and the range is then applied to each piece: 3,0,2
    // passes as three levels, while 3,0,4 is refused because of its last number.
    raceCmd
        ->add_option("--upgrades", race.upgrades,
                     "The chosen vehicle's upgrade levels, speed,braking,handling (0-3 each), for this run")
        ->delimiter(',')
        ->transform(eng::WholeRange(0, 3));
    raceCmd->add_flag(
        "--time-trial", race.timeTrial,
        "Race alone against the stored ghost of the level and vehicle (keep one with --data-dir)");
    kartsim::CupOptions cup;
    auto* cupCmd =
        app.add_subcommand("cup", "Run a whole cup with the autopilot and print its standings (JSON)");
    // A positional argument that must be present. The range is again wider than the help text: 50
    // gets through the parser and is handed to RunCup.
    cupCmd->add_option("CUP", cup.cup, "Cup number (1-4)")->required()->transform(eng::WholeRange(1, 100));
    cupCmd->add_option("--difficulty", cup.difficulty, "easy, normal or hard (default normal)")
        ->check(eng::NotEmpty());
    cupCmd->add_option("--vehicle", cup.vehicle, "Vehicle number (1-based)")
        ->transform(eng::WholeRange(1, 1000));
    cupCmd->add_option("--seed", cup.seed, "Random seed")->transform(eng::Digits());
    cupCmd->add_option("--data-dir", cup.dataDir, "Progress store directory (default: a temporary store)")
        ->check(eng::NotEmpty());
    kartsim::ChallengeOptions challenge;
    auto* challengeCmd = app.add_subcommand("challenge", "Print the daily challenge of a date (JSON)");
    // Only emptiness is checked at this point; the date travels on to RunChallenge as plain text.
    challengeCmd->add_option("--date", challenge.date, "The date, YYYY-MM-DD (default today)")
        ->check(eng::NotEmpty());
    challengeCmd->add_flag("--play", challenge.play,
                           "Also race it with the autopilot and say whether it paid");
    // Accepted without --play as well: the parser does not tie --seed or --data-dir to that flag.
    challengeCmd->add_option("--seed", challenge.seed, "Random seed (with --play)")->transform(eng::Digits());
    challengeCmd->add_option("--data-dir", challenge.dataDir, "Progress store directory (with --play)")
        ->check(eng::NotEmpty());
    kartsim::BenchOptions bench;
    auto* benchCmd =
        app.add_subcommand("bench", "Simulate an all-computer race and print its throughput (JSON)");
    benchCmd->add_option("--karts", bench.karts, "Number of karts (1-64)")->transform(eng::WholeRange(1, 64));
    // Uses the same limits as the other --seconds and --max-seconds options, from 0.001 up to
    // kartsim::kMaxSimulatedSeconds, so a change to that constant reaches all of them. The "at
    // most 3600" in the help texts is written by hand.
    benchCmd
        ->add_option(
            "--seconds", bench.seconds,
            "Most simulated seconds (default 300, at most 3600; the race ends when every kart has finished)")
        ->check(seconds);
    benchCmd->add_option("--level", bench.level, "Level number (1-11)")->transform(level);
    benchCmd->add_option("--seed", bench.seed, "Random seed")->transform(eng::Digits());
    // Zero has to stay inside the range because it is the value that turns profiling off.
    benchCmd
        ->add_option("--profile", bench.profileEvery,
                     "Time the stages of every N-th frame and physics step (default 8; 0: no profile)")
        ->transform(eng::WholeRange(0, 1000));
    benchCmd->add_flag("--table", bench.table, "Also print the stage profile as a table on standard error");
    kartsim::SoakOptions soak;
    auto* soakCmd =
        app.add_subcommand("soak", "Run races back to back and check karts, store and memory (JSON)");
    soakCmd->add_option("--races", soak.races, "Number of races (1-100000)")
        ->transform(eng::WholeRange(1, 100000));
    soakCmd->add_option("--seed", soak.seed, "Random seed")->transform(eng::Digits());
    soakCmd
        ->add_option("--max-seconds", soak.maxSeconds,
                     "Simulated seconds per race before giving up (at most 3600)")
        ->check(seconds);
    // In SoakOptions an empty dataDir means a temporary folder that is removed afterwards.
    // Refusing an empty argument keeps a blank shell variable from silently choosing that folder
    // when a lasting store was wanted.
    soakCmd->add_option("--data-dir", soak.dataDir, "Progress store directory (default: a temporary one)")
        ->check(eng::NotEmpty());
    soakCmd->add_flag("--verbose", soak.verbose, "One JSON line per race");
    kartsim::PlaytestOptions playtest;
    auto* playtestCmd = app.add_subcommand(
        "playtest",
        "Race every level and vehicle with the thumb driver at several skills and with the autopilot (JSON)");
    // The range starts at 0, unlike the shared level check, because 0 stands for free mode here. A
    // list such as 0,3,11 is split first and each number is then checked by itself.
    playtestCmd
        ->add_option("--tracks", playtest.tracks,
                     "Tracks, comma-separated: 0 = free mode, 1-11 levels (default all)")
        ->delimiter(',')
        ->transform(eng::WholeRange(0, content::kLevelCount));
    playtestCmd->add_option("--vehicles", playtest.vehicles, "Vehicle numbers, comma-separated (default all)")
        ->delimiter(',')
        ->transform(eng::WholeRange(1, 1000));
    // No check is attached, so each comma-separated skill reaches RunPlaytest as the text that was
    // typed.
    playtestCmd
        ->add_option("--skills", playtest.skills,
                     "Thumb skills, comma-separated, e.g. 0.25,0.25+drift (default 0.15, 0.25 and 0.35, each "
                     "with and without drifting)")
        ->delimiter(',');
    playtestCmd->add_option("--seeds", playtest.seeds, "Random seeds, comma-separated (default 1)")
        ->delimiter(',')
        ->transform(eng::Digits());
    // A flag can only switch something on, while playtest.autopilot has the opposite sense. The
    // flag is therefore read into this local and turned round just before RunPlaytest is called.
    bool noAutopilot = false;
    playtestCmd->add_flag("--no-autopilot", noAutopilot, "Leave out the autopilot's races");
    playtestCmd
        ->add_option("--difficulty", playtest.difficulty,
                     "The computer drivers' difficulty: easy, normal or hard")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    playtestCmd
        ->add_option("--max-seconds", playtest.maxSeconds,
                     "Simulated seconds per race before giving up (default 240, at most 3600)")
        ->check(seconds);
    kartsim::MixOptions mix;
    auto* mixCmd = app.add_subcommand(
        "mix",
        "Autopilot races with every sound, rendered off-line and measured: peak, clipping, loudness (JSON)");
    mixCmd->add_option("--seconds", mix.seconds, "Seconds of sound (default 600)")->check(seconds);
    mixCmd->add_option("--seed", mix.seed, "Random seed")->check(eng::Digits());
    mixCmd->add_option("--part", mix.part, "Measure only: all, music, engines, countdown, effects");
    mixCmd->add_option("--wav", mix.wav, "Also write the session to this WAV file (32-bit float stereo)")
        ->check(eng::NotEmpty());
    mixCmd
        ->add_option("--measure", mix.measure,
                     "Measure this recording instead (a WAV, e.g. from OpenAL's wave writer) and exit")
        ->check(eng::NotEmpty());
    try {
        // Fills the bound variables. A request for help also leaves through the exception below,
        // not only a bad command line.
        app.parse(argc, argv);
    } catch (const eng::CommandLineError& e) {
        // Prints the help or the error and gives the library's own code. Help yields 0 and is
        // passed on as success; every other code is folded into 2, the status for bad usage.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // A subcommand tests true when it was the one named on the command line. Since only one can
    // be, the order of these tests does not matter.
    if (*raceCmd) return kartsim::RunRace(race, std::cout, std::cerr);
    if (*cupCmd) return kartsim::RunCup(cup, std::cout, std::cerr);
    if (*challengeCmd) return kartsim::RunChallenge(challenge, std::cout, std::cerr);
    if (*benchCmd) return kartsim::RunBench(bench, std::cout, std::cerr);
    if (*soakCmd) return kartsim::RunSoak(soak, std::cout, std::cerr);
    if (*playtestCmd) {
        // Must come before the call, because RunPlaytest sees only the options struct and not the
        // local flag.
        playtest.autopilot = !noAutopilot;
        return kartsim::RunPlaytest(playtest, std::cout, std::cerr);
    }
    if (*mixCmd) return kartsim::RunMix(mix, std::cout, std::cerr);

    if (*scenario) {
        kartsim::Scenario s;
        try {
            // Loading has its own try block so that the status tells the two failures apart: data
            // that cannot be used ends with 2 before any trace line is printed, while a run that
            // breaks off later ends with 1.
            s = kartsim::LoadScenario(file, scenarioVehicle);
        } catch (const eng::DataError& e) {
            std::cerr << e.what() << '\n';
            return 2;
        }
        // Separates the C++ streams from C stdio so that the long trace can be buffered. It has to
        // be called before the first output on std::cout, and from then on printf output must not
        // be mixed with the trace, as the order would no longer be kept.
        std::ios::sync_with_stdio(false);
        try {
            kartsim::RunScenario(s, std::cout);
        } catch (const std::exception& e) {
            // Lines of the trace may still sit in the buffer. Writing them out first keeps the
            // partial trace and puts it ahead of the error message when both streams go to the
            // same place.
            std::cout.flush();
            std::cerr << file << ": the run failed: " << e.what() << '\n';
            return 1;
        }
        std::cout.flush();
    }
    // Reached after a scenario that ran to its end; the other subcommands have already returned
    // their own status.
    return 0;
}
