// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartExportFormat.h"
#include "cli/CommandLine.h"
#include "session/ChartSnapshot.h"

namespace qmr::cli {

struct ChartArguments {
    std::string Item;  // UTF-8, as typed
    std::string OutFile;  // "-" for standard output
    chart::ExportFormat Format = chart::ExportFormat::Png;
    std::optional<chart::PaperSize> Page;  // a printed page of this paper (PDF only)
    ChartImageOptions Options;
};

// Parses the arguments of `qmr chart`; nothing (and the reason in `error`)
// when they are not valid.
std::optional<ChartArguments> ParseChartArguments(const std::vector<std::string>& args, std::string& error);

// qmr chart "IDENT (NAME)" --out FILE|- [--zoom N] [--size WxH]
//   [--aircraft LAT,LON,HEADING] [--hide LIST] [--antialias]
//   [--style classic|diagram|diagram-dark] [--page a4|letter]:
// the chart of the airport made current, as the window shows it after its
// load and first tick, written as a PNG, SVG or PDF file by the name's
// extension (a PNG image on standard output for -) through a staging file
// beside it (platform::WriteHostFileAtomically); exit code 1 when it could
// not be written in full. Formats this system does not draw are refused
// with the arguments' mistakes (ChartFormatRefusal).
int RunChart(const CLI::App& command, const ChartArguments& args);
Command AddChartCommand(CLI::App& qmr);

}  // namespace qmr::cli
