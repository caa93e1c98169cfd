// SPDX-License-Identifier: GPL-3.0-or-later
#include "airspace/GetAirport.h"

#include <algorithm>

#include "airportdb/AirportList.h"
#include "airspace/AirspaceDecoder.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

// Reads one file of the airspace folder and walks its sections. `path`
// names it in reports; `host` is the path it is read from.
void CollectFromFile(AppState& state, ScanUi& ui, const std::string& host) {
    if (!Load_Bgl_File(state.Bgl, host)) return;  // unreadable: skipped
    if (!Is_Facility_Bgl(state.Bgl)) return;
    AirspaceWalkState airspace{state.CurrentAirport.Latitude, state.CurrentAirport.Longitude, state.Airspaces,
                               state.AirspaceCount};
    AirportWalkState airports{state.DatabaseLoaded, state.AirportDb, state.AirportCount, state.MagVarGrid};
    WalkEnd end = WalkEnd::Complete;
    SectionWalkers walkers;
    // The airport walk adds airports only while the database is being
    // built, which is never the case here; it is skipped when it cannot add.
    if (!state.DatabaseLoaded) {
        walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
            Walk_Airport_Section(buffer, section, airports);
        };
    }
    walkers.Airspace = [&](BglBuffer& buffer, const SectionStart& section) {
        end = Walk_Airspace_Section(buffer, section, airspace);
    };
    Read_Bgl_Header(state.Bgl, walkers);
    // Named as the file system has it: the lower-cased path names no file on Linux.
    if (end == WalkEnd::Damaged) {
        ui.ReportDamage({platform::HostPathText(host), state.Bgl.FirstDamage, DamagedPart::Airspace});
    }
}

}  // namespace

bool Find_Airport(AppState& state, const std::string& itemText) {
    const AirportEntry* match = nullptr;
    const size_t count = std::min(static_cast<size_t>(std::max(state.AirportCount, 0)), state.AirportDb.size());
    for (size_t i = 0; i < count; ++i) {
        if (AirportItemText(state.AirportDb[i]) == itemText) match = &state.AirportDb[i];
    }
    if (match) state.CurrentAirport = *match;
    return match != nullptr;
}

void Release_Airport_Db(AppState& state) { std::vector<AirportEntry>(1).swap(state.AirportDb); }

void Collect_Airspaces(AppState& state, ScanUi& ui) {
    state.Airspaces.clear();
    state.AirspaceCount = 0;
    const int32_t files = static_cast<int32_t>(platform::ListFiles(state.AtcFolder, "*.bgl").size());
    // An empty folder would give a bar whose maximum equals its minimum.
    ui.SetProgressRange(0, std::max(files, 1));
    ui.SetProgressValue(0);
    int32_t progress = 0;
    // Each file is read through the listing's own path, not looked up again by name.
    for (const platform::ListedFile& file : platform::ListFilesWithHostPaths(state.AtcFolder, "*.bgl")) {
        CollectFromFile(state, ui, file.Host);
        ui.SetProgressValue(++progress);
    }
}

void Classify_Airspaces(AppState& state) {
    const size_t count = std::min(static_cast<size_t>(std::max(state.AirspaceCount, 0)), state.Airspaces.size());
    for (size_t i = 0; i < count; ++i) {
        AirspaceRecord& a = state.Airspaces[i];
        if (!a.Frequencies.empty() && !a.FacilityName.empty()) {
            a.ClassName = "ARTCC/FIR";
            continue;
        }
        a.ClassName = "Airspace Class B";
        if (a.LowerLimit <= 4000 && a.UpperLimit <= 4000) a.ClassName = "Airspace Class C";
        if (a.LowerLimit <= 2500 && a.UpperLimit <= 2500) a.ClassName = "Airspace Class D";
    }
}

GetAirportOutcome Get_Airport(AppState& state, ScanUi& ui, const std::optional<std::string>& selectedItem) {
    GetAirportOutcome outcome;
    if (!selectedItem) return outcome;
    outcome.Ran = true;
    ui.SetControlsEnabled(false);
    ui.SetStatus("Getting Airport's Info...");
    outcome.Found = Find_Airport(state, *selectedItem);
    Release_Airport_Db(state);
    ui.SetStatus("Looking for Airspace...");
    Collect_Airspaces(state, ui);
    Classify_Airspaces(state);
    ui.SetStatus("Done");
    ui.SetProgressRange(0, 100);
    ui.SetProgressValue(0);
    ui.SetControlsEnabled(true);
    return outcome;
}

}  // namespace qmr
