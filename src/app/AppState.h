// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide state: one instance, owned by the application and passed
// to every procedure that works on it. Fields are added as the subsystems
// that own them arrive.
#include <cstdint>
#include <string>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "app/SettingsFile.h"
#include "bgl/AirportRecords.h"
#include "bgl/BglBuffer.h"
#include "bgl/MagVar.h"
#include "scenery/SceneryCfg.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LiveAircraft.h"

namespace qmr {

struct AppState {
    // The settings file's record, and the simulator's version and main folder from it.
    SettingsRecord Settings;
    uint8_t FsVersion = 0;
    std::string FsPath;

    // The airport database: AirportCount valid entries and one spare, empty one.
    std::vector<AirportEntry> AirportDb = std::vector<AirportEntry>(1);
    int32_t AirportCount = 0;
    AirportEntry CurrentAirport;

    // The scenery areas of scenery.cfg, their folders resolved by the
    // start-up scan, and the folder the airspace is collected from.
    std::vector<SceneryArea> SceneryAreas;
    int16_t SceneryAreaCount = 0;
    std::string AtcFolder;

    // The airspaces around the current airport, collected by GET AIRPORT.
    std::vector<AirspaceRecord> Airspaces;
    int32_t AirspaceCount = 0;

    // The chart's display options (16-bit booleans: on only when -1) and the
    // altimeter units (1 inches of mercury, 0 millibars); every chart load
    // sets them all on and to inches.
    int16_t FollowAircraft = -1;
    int16_t ShowTaxiwayIds = -1;
    int16_t ShowTaxiways = -1;
    int16_t ShowIls = -1;
    int16_t ShowAirspace = -1;
    int16_t ShowParkings = -1;
    uint8_t AltimeterUnits = 1;

    // Magnetic variation, loaded once per start-up scan (all zero before).
    qmr::MagVarGrid MagVarGrid{};

    // The scenery reader's file buffer, reused for every file, and whether
    // the database is complete (false only while it is being built, when the
    // airport walk appends the airports it meets).
    BglBuffer Bgl;
    bool DatabaseLoaded = true;

    // The simulator link while a chart window is loaded, and the aircraft read through it.
    simlink::FsuipcLink Link;
    simlink::LiveAircraft Aircraft;
};

// Reads the settings file into Settings and copies its version, folder and
// airport count into the state. For Unreadable, `reason` says why.
SettingsLoad Load_Settings(AppState& state, const std::string& fileName, std::string& reason);
SettingsLoad Load_Settings(AppState& state, const std::string& fileName);

}  // namespace qmr
