// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide state: one instance, owned by the face and passed to the
// session's operations. It is cut into the parts its owners use, and is
// made of them, so `state.FsPath` reads as it always has while an operation
// that needs only one part takes only that part. Below the session nothing
// sees the state: the subsystems take the records and lists they work on.
#include <cstdint>
#include <string>
#include <vector>

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportPositionIndex.h"
#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "bgl/BglBuffer.h"
#include "bgl/MagVar.h"
#include "chart/ChartStyle.h"
#include "common/Flag16.h"
#include "scenery/SceneryCfg.h"
#include "session/SettingsFile.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LiveAircraft.h"

namespace qmr {

// The scenery catalogue and the airport database: what the start-up scan
// reads and builds.
struct CatalogueState {
    // The settings file's record, and the simulator's version and main folder from it.
    SettingsRecord Settings;
    uint8_t FsVersion = 0;
    std::string FsPath;

    // The scenery areas of scenery.cfg, their folders resolved by the
    // start-up scan, and the folder the airspace is collected from.
    std::vector<SceneryArea> SceneryAreas;
    int16_t SceneryAreaCount = 0;
    std::string AtcFolder;

    // Magnetic variation, loaded once per start-up scan (all zero before).
    qmr::MagVarGrid MagVarGrid{};

    // The airport database: AirportCount valid entries and one spare, empty one.
    // After a scan AirportDbHeads holds every entry's head, compact (what the
    // list and the lookup need), in database order, the spare's last. Read
    // from its file, or built and written to it, the database is only those
    // heads and AirportDbFile where each record starts in the file, from
    // which GET AIRPORT reads the chosen entry whole (AirportDb is then the
    // spare entry alone); built but not written, AirportDb holds the entries
    // whole and AirportDbFile is empty. While a build runs, AirportDb
    // collects the entries.
    std::vector<AirportEntry> AirportDb = std::vector<AirportEntry>(1);
    int32_t AirportCount = 0;
    AirportHeads AirportDbHeads;
    AirportDbImage AirportDbFile;
    // Every airport's identifier, place, longest runway and record in the
    // file, made by each start-up scan and kept after GET AIRPORT releases
    // the database: what the map and the nearest list look at.
    AirportPositionIndex AirportIndex;

    // The scenery reader's file buffer, reused for every file, and whether
    // the database is complete (false only while it is being built, when the
    // airport walk appends the airports it meets).
    BglBuffer Bgl;
    bool DatabaseLoaded = true;

    // The next start-up scan builds the database again even when its file is
    // there and follows the scenery (qmr scan --rebuild, the windows' menu
    // item); the scan clears it.
    bool RebuildAsked = false;

    // How many files a build decodes at once; 0 leaves it to
    // DecodeWorkerCount (the environment, else the machine).
    int DecodeWorkers = 0;
};

// The airport GET AIRPORT made current and the airspaces around it.
struct CurrentAirportState {
    AirportEntry CurrentAirport;
    // Whether CurrentAirport.OtherFrequencies is all the scenery has beyond
    // the database's fields: false when GET AIRPORT found no frequencies
    // file of this database (one written by an older program, or lost).
    bool OtherFrequenciesKnown = true;
    std::vector<AirspaceRecord> Airspaces;
    int32_t AirspaceCount = 0;
};

// The chart's display options in their stored form (16-bit booleans: on
// only when -1) and the altimeter units (1 inches of mercury, 0 millibars);
// every chart load sets them all on and to inches. The chart's style is
// chosen by the user and lasts for the run: the load leaves it as it is.
struct DisplayOptions {
    int16_t FollowAircraft = kOn;
    int16_t ShowTaxiwayIds = kOn;
    int16_t ShowTaxiways = kOn;
    int16_t ShowIls = kOn;
    int16_t ShowAirspace = kOn;
    int16_t ShowParkings = kOn;
    uint8_t AltimeterUnits = 1;
    chart::ChartStyle ChartStyle = chart::ChartStyle::Classic;
};

// The simulator link while a chart window is loaded, and the aircraft read
// through it.
struct LinkState {
    simlink::FsuipcLink Link;
    simlink::LiveAircraft Aircraft;
    bool TickRunning = false;  // a tick is under way (its message may be open): no second one enters
};

struct AppState : CatalogueState, CurrentAirportState, DisplayOptions, LinkState {};

}  // namespace qmr
