// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the chart is drawn: the classic chart, or the airport diagram in its
// light and dark variants. A display setting that lasts for the run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmr::chart {

enum class ChartStyle : uint8_t { Classic, Diagram, DiagramDark };

// The names the command line and the settings use: "classic", "diagram",
// "diagram-dark".
std::string_view StyleName(ChartStyle style);
std::optional<ChartStyle> StyleFromName(std::string_view name);

}  // namespace qmr::chart
