// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "chart/qt/ChartImage.h"

namespace qmr::cli {

struct ChartArguments {
    std::string Item;  // UTF-8, as typed
    std::string OutFile;
    chart::ChartImageOptions Options;
};

// Parses the arguments of `qmr chart`; nothing (and the reason in `error`)
// when they are not valid.
std::optional<ChartArguments> ParseChartArguments(const std::vector<std::string>& args, std::string& error);

// qmr chart "IDENT (NAME)" --out FILE.png [--zoom N] [--size WxH]
//   [--aircraft LAT,LON,HEADING] [--hide LIST] [--antialias]:
// the chart of the airport made current, as the window shows it after its
// load and first tick, written as a PNG file.
int RunChart(const std::vector<std::string>& args);

}  // namespace qmr::cli
