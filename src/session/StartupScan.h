// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up scan the airport chooser runs at each load: the variation
// grid, scenery.cfg, the areas' folders, the airspace folder, then the
// airport database read or built and the list filled, with the user told
// each step.
#include "session/AppState.h"
#include "session/ScanUi.h"

namespace qmr {

// What a start-up scan came to. Every scan ends with the list filled and the
// controls enabled.
enum class ScanOutcome {
    Done,
    // The database file, or the airport count in the settings file, could
    // not be written (the list is filled from memory).
    FileNotWritten,
    // scenery.cfg could not be read: the database was not built or written.
    SceneryUnreadable,
    // The build ran out of memory: the list is empty, an older database file
    // and the settings are left as they were, no staging file is left.
    OutOfMemory,
};

ScanOutcome Run_Startup_Scan(CatalogueState& state, ScanUi& ui);

// The branch for a database file that is present: read it, or rebuild it
// when it is damaged. Both branches return false when the database file,
// or the settings file's new airport count, could not be written.
bool Read_Airport_Db_Branch(CatalogueState& state, ScanUi& ui);

// Why the database is built: its file is missing (the first run), it was
// there but could not be read, the scenery changed since it was built (the
// record kept beside it differs from what the scan finds), or the user asked
// (CatalogueState.RebuildAsked).
enum class BuildCause { FirstRun, Damaged, SceneryChanged, Asked };

// The branch for a missing database file: build, write (the database and
// the record of the scenery it was built from), update the settings.
bool Build_Airport_Db_Branch(CatalogueState& state, ScanUi& ui, BuildCause cause = BuildCause::FirstRun);

// The branch for a scan that could not read scenery.cfg: the database file
// is read when it is present and sound, and is otherwise left as it is: a
// build without the scenery would write an empty database that later starts
// trust. Nothing is written.
void Read_Airport_Db_Only(CatalogueState& state, ScanUi& ui);

}  // namespace qmr
