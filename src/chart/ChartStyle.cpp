// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartStyle.h"

namespace qmr::chart {

// Keeps the style names in one switch, which StyleFromName also searches, so both directions
// agree.
std::string_view StyleName(ChartStyle style) {
    switch (style) {
        case ChartStyle::Classic: return "classic";
        case ChartStyle::Diagram: return "diagram";
        case ChartStyle::DiagramDark: return "diagram-dark";
    }
    return "classic";
}

std::optional<ChartStyle> StyleFromName(std::string_view name) {
    // A new style must be added to this list as well, or its name is not recognised.
    for (ChartStyle style : {ChartStyle::Classic, ChartStyle::Diagram, ChartStyle::DiagramDark})
        if (StyleName(style) == name) return style;
    return std::nullopt;
}

}  // namespace qmr::chart
