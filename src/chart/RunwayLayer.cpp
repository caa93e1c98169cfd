// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartLayers.h"

namespace qmr::chart {

// Draws each runway as a straight line between the pixels of its two ends and writes each end's
// designator there. Text takes the line colour, so the colour turns from green to black within a
// pass and has to be set again for the next runway; after the last one it stays black.
void DrawRunways(const AirportEntry& airport, const ChartView& view, ChartSurface& surface) {
    // The list's spare element after the last runway is not read.
    const size_t count = ValidCount(airport.RunwayCount, airport.Runways.size());
    for (size_t i = 0; i < count; ++i) {
        const RunwayRecord& runway = airport.Runways[i];
        surface.SetLineColour(kChartGreen);
        surface.SetFillColour(kBlack);
        surface.SetFillStyle(FillStyle::Transparent);
        const PixelPoint pA = GeoToPixel(view, runway.PrimaryLat, runway.PrimaryLon);
        const PixelPoint pB = GeoToPixel(view, runway.SecondaryLat, runway.SecondaryLon);
        surface.MoveTo(pA);
        surface.LineTo(pB);
        surface.SetLineColour(kBlack);
        surface.Text(pA, runway.PrimaryDesignator);
        surface.Text(pB, runway.SecondaryDesignator);
    }
}

}  // namespace qmr::chart
