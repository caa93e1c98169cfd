// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qmr aircraft: the chart window's link without the window. Opens the link
// as the chart's load does, then performs the timer tick's four reads at
// once and then once a second and prints one line per tick.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "simlink/FsuipcLink.h"
#include "simlink/IpcSystem.h"

namespace qmr::cli {

struct AircraftArgs {
    int64_t Count = -1;    // ticks to run; -1 = until SIGINT or SIGTERM
    int32_t Version = 6;   // the simulator version asked for; 0 = any
};

// Reads the command's options; false with a reason for anything else.
bool ParseAircraftArgs(const std::vector<std::string>& args, AircraftArgs& parsed, std::string& error);

// When the ticks happen, and whether the user asked to stop.
class TickClock {
public:
    virtual ~TickClock() = default;
    // Waits for the next tick; false when a stop came first.
    virtual bool WaitForNextTick() = 0;
    // A stop came (without waiting).
    virtual bool StopRequested() = 0;
};

// One line per tick: "lat=%.6f lon=%.6f heading=%d mb=%d inhg=%.2f".
std::string AircraftLine(uint32_t latWord, uint32_t lonWord, uint32_t headingWord, uint16_t pressureWord);

// Opens the link (Reset_Link, Open_Link for the version asked for) and runs
// the ticks. A failure prints the chart's message for it and " (code N)"
// on `err` and returns 1; otherwise the link is closed and 0 returned.
int WatchAircraft(const AircraftArgs& args, simlink::IpcSystem& system, TickClock& clock, std::ostream& out,
                  std::ostream& err, const simlink::LinkTimings& timings = {});

// qmr aircraft [--count N] [--version V] (its --version is the simulator's
// version asked for, as it has always been; qmr's own is `qmr --version`).
int RunAircraft(const AircraftArgs& args);
Command AddAircraftCommand(CLI::App& qmr);

}  // namespace qmr::cli
