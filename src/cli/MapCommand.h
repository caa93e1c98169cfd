// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "cli/CommandLine.h"

namespace qmr::cli {

// qmr nearest LAT,LON [--count N]: the start-up scan, quietly, then the N
// (default 10) airports nearest to the place as JSON, nearest first:
// {"Latitude": .., "Longitude": .., "Nearest": [{"Ident", "Name",
// "DistanceNm", "MagneticBearing", "TrueBearing", "LongestRunwayFt",
// "Latitude", "Longitude"}, ...]}.
Command AddNearestCommand(CLI::App& qmr);

// qmr map --center LAT,LON [--zoom N] [--size WxH] [--aircraft LAT,LON,HEADING]
//   --out FILE: the start-up scan, quietly, then the flight map of that
// view (chart/MapDrawing.h) written as a PNG, SVG or PDF file by the name's
// extension through a staging file beside it; exit code 1 when it could
// not be written in full.
Command AddMapCommand(CLI::App& qmr);

}  // namespace qmr::cli
