// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What qmr needs of the system it runs on, beside the core: its arguments
// and its standard streams in UTF-8, whether the progress bar has a
// terminal to draw on, and the once-a-second clock of `qmr aircraft` that
// the user's Ctrl+C stops. ConsolePosix.cpp and ConsoleWindows.cpp; the
// build takes the system's.
#include <memory>
#include <string>
#include <vector>

#include "cli/AircraftCommand.h"

namespace qmr::cli {

// Set up for the program's life, put back as it was when it ends: the
// standard streams carry UTF-8 bytes, each line ended by "\n" alone, the
// same bytes on every system whether they go to a file, a pipe or a
// console (Windows: binary streams, and the console's output code page
// UTF-8 while the program runs).
class ConsoleSetup {
public:
    ConsoleSetup();
    ~ConsoleSetup();
    ConsoleSetup(const ConsoleSetup&) = delete;
    ConsoleSetup& operator=(const ConsoleSetup&) = delete;

private:
    unsigned oldOutputCodePage_ = 0;
};

// The program's arguments without its name, in UTF-8 (Windows: from the
// wide command line, so letters outside the ANSI code page survive).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// Ticks once a second from the first; the user's stop (SIGINT, SIGTERM,
// SIGHUP; on Windows Ctrl+C, Ctrl+Break or the console closed) is taken
// between ticks, so a tick under way always ends and the link is closed.
std::unique_ptr<TickClock> MakeSecondClock();

}  // namespace qmr::cli
