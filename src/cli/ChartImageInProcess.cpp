// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's files drawn in the calling process, for the tests that draw
// with Qt themselves.
#include "cli/ChartImageModule.h"

namespace qmr::cli {

DrawChartImageFunction* ChartImageDrawer(std::string&) { return &DrawChartImageQt; }

}  // namespace qmr::cli
