// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "chart/qt/ChartExport.h"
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

// Writes `bytes` as the file at `path` (a host path): into a staging file
// of its own beside it, checked when closed, then renamed over the path in
// one step, so the path holds the whole new file or what it held before.
// A path that is there but no regular file is refused; a link there is
// replaced, not followed. False with the system's reason on a failure.
bool WriteWholeFile(const std::string& path, const QByteArray& bytes, std::string& reason);

// qmr chart "IDENT (NAME)" --out FILE|- [--zoom N] [--size WxH]
//   [--aircraft LAT,LON,HEADING] [--hide LIST] [--antialias]
//   [--style classic|diagram|diagram-dark] [--page a4|letter]:
// the chart of the airport made current, as the window shows it after its
// load and first tick, written as a PNG, SVG or PDF file by the name's
// extension (a PNG image on standard output for -); exit code 1 when it
// could not be written in full.
int RunChart(const CLI::App& command, const ChartArguments& args);
Command AddChartCommand(CLI::App& qmr);

}  // namespace qmr::cli
