// SPDX-License-Identifier: GPL-3.0-or-later
// qmr: Quillmere without windows. Each command lives in a file of its own,
// which declares its command line and what it runs; this file only
// dispatches.
#include <iostream>
#include <string>
#include <vector>

#include "cli/AircraftCommand.h"
#include "cli/AirportCommand.h"
#include "cli/ChartCommand.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/DecodeCommand.h"
#include "cli/MapCommand.h"
#include "cli/ScanCommand.h"
#include "common/FileSizeSignal.h"

int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    using namespace qmr::cli;
    const ConsoleSetup console;
    CLI::App qmr("", "qmr");
    SetUpProgram(qmr,
                 "Quillmere's command-line companion: what the desktop program reads and computes, without "
                 "windows. Run in a folder of your choice, it keeps the settings and the database there.");
    const std::vector<Command> commands = {
        AddSetupCommand(qmr), AddScanCommand(qmr),  AddListCommand(qmr),     AddAirportCommand(qmr),
        AddDecodeCommand(qmr), AddChartCommand(qmr), AddAircraftCommand(qmr), AddNearestCommand(qmr),
        AddMapCommand(qmr),
    };
    std::string list = "Commands:\n";
    for (const Command& command : commands) list += "  " + UsageOf(*command.App, "qmr " + command.App->get_name());
    qmr.footer(list + "\nRun 'qmr COMMAND --help', or 'qmr help COMMAND', for a command's arguments.");

    // "qmr help [COMMAND]" is "qmr [COMMAND] --help".
    std::vector<std::string> args = ProgramArguments(argc, argv);
    if (!args.empty() && args.front() == "help" && args.size() <= 2) {
        args.erase(args.begin());
        args.push_back("--help");
    }
    if (const auto end = Finish(ParseArguments(qmr, args), std::cout, std::cerr)) return *end;
    for (const Command& command : commands)
        if (command.App->parsed()) return command.Run();
    // No command: what there is to choose from.
    std::cerr << qmr.help();
    return kExitUsage;
}
