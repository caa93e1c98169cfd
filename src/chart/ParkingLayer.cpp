// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartLayers.h"
#include "chart/PixelMath.h"

namespace qmr::chart {

// Marks each parking spot with a circle and its name, the radius being taken from the view's width
// and not from the spot.
void DrawParkings(const AirportEntry& airport, const ChartView& view, ChartSurface& surface) {
    const size_t count = ValidCount(airport.ParkingCount, airport.Parkings.size());
    for (size_t i = 0; i < count; ++i) {
        const ParkingRecord& spot = airport.Parkings[i];
        surface.SetLineColour(kParkingColour);
        surface.SetFillColour(kParkingColour);
        surface.SetFillStyle(FillStyle::Solid);
        const PixelPoint p = GeoToPixel(view, spot.Latitude, spot.Longitude);
        const int32_t r = PercentOfWidth(view, 1.0f);
        surface.Ellipse(Offset(p, -r, -r), Offset(p, r, r));
        // The pen stays black after the text, so the parking colour has to be set again for each
        // spot.
        surface.SetLineColour(kBlack);
        surface.Text(p, "Position: " + spot.Name);
    }
}

}  // namespace qmr::chart
