// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "session/AppState.h"
#include "session/ScanUi.h"

namespace qmr::cli {

// The exit code when the database file changed between the scan that read
// it and GET AIRPORT reading the chosen record again: nothing is made.
inline constexpr int kDatabaseChangedExit = 4;

// The start-up scan, quietly, in the current folder, then GET AIRPORT for the
// item text `itemUtf8` (converted to Windows-1252 first). Returns 0 with the
// airport current and its airspace collected and classified; otherwise the
// reason is on standard error and the exit code is returned (2 for an item
// with no Windows-1252 form or no match, or missing settings; 3 when
// scenery.cfg could not be read, since the airspace comes from its areas;
// kDatabaseChangedExit when the database file changed meanwhile).
// A database or settings file that could not be written leaves the airport
// current all the same: `scanCode` is then 1, the code the command ends with
// once its output is made (else 0).
int MakeAirportCurrent(const std::string& itemUtf8, AppState& state, int& scanCode);

// The part after the scan: the item (`item1252`, `itemUtf8` as the user
// wrote it) looked up, GET AIRPORT through `ui`, the reasons on `err`.
int ChooseScannedAirport(const std::string& itemUtf8, const std::string& item1252, AppState& state, ScanUi& ui,
                         std::ostream& err);

// {"CurrentAirport": {...}, "Airspaces": [...], "AirspaceCount": n}: the
// records' field names as keys, lists of their valid elements only, texts
// in UTF-8, doubles that read back exactly (null when not finite).
void WriteAirportJson(const AppState& state, std::ostream& out);

// qmr airport "IDENT (NAME)": the JSON of the airport made current.
int RunAirport(const std::string& itemUtf8);
Command AddAirportCommand(CLI::App& qmr);

}  // namespace qmr::cli
