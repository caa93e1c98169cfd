// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/GetAirport.h"

#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportFrequencies.h"
#include "airportdb/AirportList.h"
#include "airspace/AirspaceCollection.h"

namespace qmr {

GetAirportOutcome Get_Airport(AppState& state, ScanUi& ui, const std::optional<std::string>& selectedItem) {
    GetAirportOutcome outcome;
    if (!selectedItem) return outcome;
    outcome.Ran = true;
    ui.SetControlsEnabled(false);
    ui.SetStatus(kGettingAirportStatus);
    if (const auto index = Find_Airport(state.AirportDbHeads, state.AirportCount, *selectedItem)) {
        // A database in its file is held only as heads: the whole record is
        // read from the file again, and taken only while the file still
        // holds that same entry there.
        if (*index < state.AirportDbFile.Starts.size()) {
            std::optional<AirportEntry> whole = ReadAirportDbRecord(state.AirportDbFile, *index, state.AirportDbHeads);
            if (whole) {
                // The frequencies the database has no field for, from the file beside it.
                std::optional<std::vector<ComFrequency>> others = ReadOtherFrequencies(
                    state.AirportDbFile.Length, state.AirportCount, int32_t(*index), whole->Ident);
                state.OtherFrequenciesKnown = others.has_value();
                if (others) whole->OtherFrequencies = std::move(*others);
                state.CurrentAirport = std::move(*whole);
                outcome.Found = true;
            } else {
                outcome.DatabaseChanged = true;
            }
        } else if (*index < state.AirportDb.size()) {
            // Decoded whole in this run: its frequencies are all there.
            state.CurrentAirport = state.AirportDb[*index];
            state.OtherFrequenciesKnown = true;
            outcome.Found = true;
        }
    }
    Release_Airport_Db(state.AirportDb);
    state.AirportDbHeads.release();
    state.AirportDbFile = {};
    if (outcome.DatabaseChanged) {
        // Never another airport's chart, nor the last one's under this name.
        ui.ShowMessage(DatabaseChanged());
        ui.SetControlsEnabled(true);
        return outcome;
    }
    ui.SetStatus(kLookingForAirspaceStatus);
    AirspaceCollection collection{
        state.AtcFolder,
        state.Bgl,
        AirspaceWalkState{state.CurrentAirport.Latitude, state.CurrentAirport.Longitude, state.Airspaces,
                          state.AirspaceCount},
        AirportWalkState{state.DatabaseLoaded, state.AirportDb, state.AirportCount, state.MagVarGrid},
    };
    Collect_Airspaces(collection, ui);
    Classify_Airspaces(state.Airspaces, state.AirspaceCount);
    ui.SetStatus(kDoneStatus);
    ui.SetProgressRange(0, 100);
    ui.SetProgressValue(0);
    ui.SetControlsEnabled(true);
    return outcome;
}

}  // namespace qmr
