// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "session/AppState.h"

namespace qmr::cli {

// Decodes the airports of each facility BGL file and prints them. Files that
// cannot be opened or hold no facility data are reported on `err`, and so is
// where a damaged file broke. Returns the process exit code: 0, or 1 when a
// file could not be opened.
int DecodeFiles(AppState& state, const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

// qmr decode [--magdec MAGDEC.BGL] FILE.BGL...: the variation table first
// (when given), then the files.
int RunDecode(const std::string& magdec, const std::vector<std::string>& files);
Command AddDecodeCommand(CLI::App& qmr);

// Prints one airport entry in full.
void PrintAirport(const AirportEntry& airport, std::ostream& out);

}  // namespace qmr::cli
