// kart-sim: headless kart simulation tool.
//   kart-sim scenario FILE.json   scripted kart physics run, JSON-lines trace on stdout
#include <CLI/CLI.hpp>
#include <iostream>

#include "Scenario.h"

int main(int argc, char** argv) {
    CLI::App app{"Headless kart simulation tool"};
    app.require_subcommand(1);
    std::string file;
    auto* scenario =
        app.add_subcommand("scenario", "Run a scripted kart scenario and print its trace (JSON lines)");
    scenario->add_option("FILE", file, "Scenario file (JSON)")->required();
    CLI11_PARSE(app, argc, argv);

    if (*scenario) {
        kartsim::Scenario s;
        try {
            s = kartsim::LoadScenario(file);
        } catch (const eng::DataError& e) {
            std::cerr << e.what() << '\n';
            return 2;
        }
        std::ios::sync_with_stdio(false);
        try {
            kartsim::RunScenario(s, std::cout);
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << file << ": the run failed: " << e.what() << '\n';
            return 1;
        }
        std::cout.flush();
    }
    return 0;
}
