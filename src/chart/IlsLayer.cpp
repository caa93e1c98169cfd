// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartLayers.h"
#include "common/Numbers.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

// Draws each ILS of the airport as a closed three-line wedge, its tip at the record's position and
// its two far corners kIlsWedgeFeet away, to either side of the reversed course. The magnetic
// heading becomes a true one through the variation grid, the corners are found as geographic
// points, and only then do all three go through GeoToPixel, so the wedge follows the view's scale.
void DrawIls(const AirportEntry& airport, const MagVarGrid& grid, const ChartView& view, ChartSurface& surface) {
    const size_t count = ValidCount(airport.IlsCount, airport.IlsList.size());
    for (size_t i = 0; i < count; ++i) {
        const IlsRecord& ils = airport.IlsList[i];
        const double lat0 = ils.Latitude, lon0 = ils.Longitude;
        const int16_t course = True_From_Magnetic(grid, ils.MagHeading, lat0, lon0);
        // 16-bit arithmetic, one normalising step each (a course of 360 gives back 180).
        const int16_t back = NormalizeAngle360(Saturate16(int32_t(course) - 180));
        // A course of 90 gives a back of 270, so the far corners lie at 270 minus and plus
        // kIlsHalfAngle.
        const int16_t a1 = NormalizeAngle360(Saturate16(int32_t(back) - kIlsHalfAngle));
        const GeoPoint p1 = PointAtDistanceFeet(lat0, lon0, a1, kIlsWedgeFeet);
        const int16_t a2 = NormalizeAngle360(Saturate16(int32_t(back) + kIlsHalfAngle));
        const GeoPoint p2 = PointAtDistanceFeet(lat0, lon0, a2, kIlsWedgeFeet);

        const PixelPoint q0 = GeoToPixel(view, lat0, lon0);
        const PixelPoint q1 = GeoToPixel(view, p1.Latitude, p1.Longitude);
        const PixelPoint q2 = GeoToPixel(view, p2.Latitude, p2.Longitude);
        surface.SetLineColour(kIlsColour);
        surface.SetFillColour(kIlsColour);
        surface.SetFillStyle(FillStyle::Solid);
        surface.MoveTo(q0);
        surface.LineTo(q1);
        surface.LineTo(q2);
        surface.LineTo(q0);
    }
}

}  // namespace qmr::chart
