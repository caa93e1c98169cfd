// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport database at start-up: read from its file when present, built
// from the BGL files of the airport areas when missing (or damaged), and
// the list filled either way.
#include <string>

#include "app/AppState.h"
#include "scenery/ScanUi.h"

namespace qmr {

// An area that holds airports: titled "Airport and Facilities Data" and
// required, both compared without regard to case.
bool IsAirportArea(const SceneryArea& area);

// Decodes every BGL file of the airport areas into AppState.AirportDb,
// counting the files on the progress bar.
void Build_Airport_Db(AppState& state, ScanUi& ui);

// The branch for a database file that is present: read it, or rebuild it
// when it is damaged. Both branches return false when the database file,
// or the settings file's new airport count, could not be written.
bool Read_Airport_Db_Branch(AppState& state, ScanUi& ui);

// The branch for a scan that could not read scenery.cfg: the database file
// is read when it is present and sound, and is otherwise left as it is: a
// build without the scenery would write an empty database that later starts
// trust. Nothing is written.
void Read_Airport_Db_Only(AppState& state, ScanUi& ui);

// The branch for a missing database file: build, write, update the settings.
// `damaged` says the file was there but could not be read.
bool Build_Airport_Db_Branch(AppState& state, ScanUi& ui, bool damaged = false);

// Writes entries 0 .. AirportCount to the database file (through a staging
// file of its own renamed into place: platform::WriteFileAtomically).
bool WriteAirportDbFile(const AppState& state, std::string& reason);

}  // namespace qmr
