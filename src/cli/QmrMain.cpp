// SPDX-License-Identifier: GPL-3.0-or-later
// qmr: Quillmere without windows. Each subcommand lives in a file of its own;
// this file only dispatches.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/AircraftCommand.h"
#include "cli/AirportCommand.h"
#include "cli/ChartCommand.h"
#include "cli/DecodeCommand.h"
#include "cli/ScanCommand.h"

namespace {

struct Subcommand {
    const char* Name;
    const char* Usage;
    int (*Run)(const std::vector<std::string>& args);
};

const Subcommand kSubcommands[] = {
    {"setup", "setup FOLDER      write qmr_config.cfg here for the simulator in FOLDER", qmr::cli::RunSetup},
    {"scan", "scan              run the start-up scan here: read scenery.cfg, build or read the database",
     qmr::cli::RunScan},
    {"list", "list              the scan, quietly, then the airport list's items in the list's order",
     qmr::cli::RunList},
    {"airport", "airport \"IDENT (NAME)\"   make that list item current (GET AIRPORT) and print it and its airspace as JSON",
     qmr::cli::RunAirport},
    {"decode", "decode [--magdec MAGDEC.BGL] FILE.BGL...   print the airports of facility BGL files",
     qmr::cli::RunDecode},
    {"chart", "chart \"IDENT (NAME)\" --out FILE.png [--zoom N] [--size WxH]...   the airport's chart as a PNG",
     qmr::cli::RunChart},
    {"aircraft", "aircraft [--count N] [--version V]   the simulator's aircraft at once and then once a second",
     qmr::cli::RunAircraft},
};

int Help(std::ostream& out) {
    out << "usage: qmr COMMAND [ARGUMENTS]\n\n"
           "Quillmere's command-line companion: what the desktop program reads and\n"
           "computes, without windows.\n\ncommands:\n";
    for (const Subcommand& s : kSubcommands) out << "  qmr " << s.Usage << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Help(std::cerr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return Help(std::cout);
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Subcommand& s : kSubcommands) {
        if (command == s.Name) return s.Run(args);
    }
    std::cerr << "qmr: unknown command '" << command << "'\n";
    Help(std::cerr);
    return 2;
}
