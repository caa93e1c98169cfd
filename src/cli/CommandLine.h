// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs' command lines on CLI11: -h/--help on every program and
// command, --version on every program ("NAME VERSION"), and a mistake told
// with its reason and the usage on standard error, exit code 2. Options
// that take values are read as texts; each command checks them after the
// parse, so its messages say in its own words what is wrong with a value.
#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qmr::cli {

inline constexpr int kExitUsage = 2;

// A program's command line: its name, what it does, -h/--help and --version.
void SetUpProgram(CLI::App& app, const std::string& description);

enum class ParseEnd { Go, Help, Version, Mistake };

struct ParseOutcome {
    ParseEnd End = ParseEnd::Go;
    std::string Text;     // the help, the version line, or the mistake's reason
    std::string Command;  // who speaks: "qmr chart" for a command's mistake
    std::string Usage;    // the usage line of that command, for a mistake
};

// Parses `args` (without the program's name). Unknown options and words
// that no command takes are mistakes, told before anything missing.
ParseOutcome ParseArguments(CLI::App& app, const std::vector<std::string>& args);

// Shows what ends the program: help and version on `out` (exit code 0),
// a mistake as "COMMAND: reason" and the usage on `err` (exit code 2).
// Nothing when the program goes on.
std::optional<int> Finish(const ParseOutcome& outcome, std::ostream& out, std::ostream& err);

// The command's usage line without its label, "qmr chart [OPTIONS] [ITEM]\n",
// for the command called `name`.
std::string UsageOf(const CLI::App& command, const std::string& name);

// A mistake found in a value after the parse, told as a parse's mistake is
// (the command named from its parents, its usage); returns exit code 2.
int TellMistake(const CLI::App& command, const std::string& reason, std::ostream& err);

// One command of a program with commands (qmr's setup, scan, ...).
struct Command {
    CLI::App* App = nullptr;    // its command line, a subcommand of the program's
    std::function<int()> Run;   // what it does once its command line is parsed
};

// ParseArguments on a program's own arguments, then Finish on the standard streams.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

}  // namespace qmr::cli
