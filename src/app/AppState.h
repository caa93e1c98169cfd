#pragma once
// The process-wide state: one instance, owned by the application and passed
// to every procedure that works on it. Fields are added as the subsystems
// that own them arrive.
#include <cstdint>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"
#include "bgl/BglBuffer.h"
#include "bgl/MagVar.h"

namespace qmr {

struct AppState {
    // The simulator's main folder and version, from the settings file.
    int16_t FsVersion = 0;
    std::string FsPath;

    // The airport database: AirportCount valid entries and one spare, empty one.
    std::vector<AirportEntry> AirportDb = std::vector<AirportEntry>(1);
    int32_t AirportCount = 0;
    AirportEntry CurrentAirport;

    // Magnetic variation, loaded once per start-up scan (all zero before).
    qmr::MagVarGrid MagVarGrid{};

    // The scenery reader's file buffer, reused for every file, and whether
    // the database is complete (false only while it is being built, when the
    // airport walk appends the airports it meets).
    BglBuffer Bgl;
    bool DatabaseLoaded = true;
};

}  // namespace qmr
