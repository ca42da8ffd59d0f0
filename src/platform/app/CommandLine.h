#pragma once
// Command-line parsing for the apps (CLI11), reached through the platform like every library.
#include <CLI/CLI.hpp>

namespace eng {
using CommandLine = CLI::App;
using CommandLineError = CLI::Error;
}  // namespace eng
