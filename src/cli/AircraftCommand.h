#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "simlink/IpcSystem.h"

namespace qmr::cli {

struct AircraftArgs {
    int32_t Ticks = 1;             // timer ticks to run, one a second by default
    uint32_t IntervalMs = 1000;
    uint8_t Units = 1;             // 0 millibars, 1 inches of mercury
    uint32_t TimeoutMs = 2000;     // per send of a block
    std::string IpcFolder;         // Linux: where the simulator's socket is; empty = the default
};

// Reads the command's options; false with a reason for anything else.
bool ParseAircraftArgs(const std::vector<std::string>& args, AircraftArgs& parsed, std::string& error);

// Opens the link as the chart window does and runs the chart's timer ticks,
// printing the aircraft after each: "latitude 43.111195 longitude -76.1063
// heading 100 Altimeter: 29.92". The link's messages go to `err`. Returns 0,
// or 1 when the link could not be opened or a read failed.
int WatchAircraft(const AircraftArgs& args, simlink::IpcSystem& system, std::ostream& out, std::ostream& err);

// qmr aircraft [--ticks N] [--interval-ms MS] [--units inhg|mb] [--timeout-ms MS] [--ipc-folder DIR]
int RunAircraft(const std::vector<std::string>& args);

}  // namespace qmr::cli
