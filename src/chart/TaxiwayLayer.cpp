// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartLayers.h"
#include "common/Numbers.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

// Draws each usable taxi path as one straight line and, if asked, writes the names of kind 0 paths
// at their middle. Paths refer to their ends by index, and InList checks each index before a
// record is read. A path that fails a check is skipped by itself and the others are still drawn.
bool InList(int32_t index, size_t count) { return index >= 0 && size_t(index) < count; }

}  // namespace

void DrawTaxiways(const AirportEntry& airport, bool showTaxiwayIds, const ChartView& view,
                  ChartSurface& surface) {
    // The loop bound and the index checks below rest on these counts staying within the lists'
    // sizes.
    const size_t paths = ValidCount(airport.TaxiPathCount, airport.TaxiPaths.size());
    const size_t points = ValidCount(airport.TaxiPointCount, airport.TaxiPoints.size());
    const size_t parkings = ValidCount(airport.ParkingCount, airport.Parkings.size());
    for (size_t i = 0; i < paths; ++i) {
        const TaxiPathRecord& path = airport.TaxiPaths[i];
        surface.SetLineColour(kTaxiwayColour);
        surface.SetFillColour(kBlack);
        surface.SetFillStyle(FillStyle::Transparent);

        if (path.Kind < 0 || path.Kind > 2) continue;
        if (!InList(path.Start, points)) continue;
        // Only the end of a kind 2 path is looked up among the parkings; its start is a taxi point
        // like the others. With 5 parkings, ends 0 to 4 pass and 5 is skipped.
        const size_t endCount = path.Kind == 2 ? parkings : points;
        if (!InList(path.End, endCount)) continue;
        const TaxiPointRecord& s = airport.TaxiPoints[size_t(path.Start)];
        double eLat, eLon;
        if (path.Kind == 2) {
            eLat = airport.Parkings[size_t(path.End)].Latitude;
            eLon = airport.Parkings[size_t(path.End)].Longitude;
        } else {
            eLat = airport.TaxiPoints[size_t(path.End)].Latitude;
            eLon = airport.TaxiPoints[size_t(path.End)].Longitude;
        }

        // Distance and course are held as whole numbers, so the point found from them may lie
        // slightly off the drawn line. It only places the name; the line runs directly between the
        // two end pixels.
        const int16_t dist = DistanceFeet(s.Latitude, s.Longitude, eLat, eLon);
        const int16_t course = TrueCourse(s.Latitude, s.Longitude, eLat, eLon);
        const int16_t half = RoundTo<int16_t>(dist / 2.0);
        const GeoPoint m = PointAtDistanceFeet(s.Latitude, s.Longitude, course, half);

        const PixelPoint pS = GeoToPixel(view, s.Latitude, s.Longitude);
        const PixelPoint pE = GeoToPixel(view, eLat, eLon);
        const PixelPoint pM = GeoToPixel(view, m.Latitude, m.Longitude);
        surface.MoveTo(pS);
        surface.LineTo(pE);

        if (showTaxiwayIds && path.Kind == 0 && !path.Name.empty() && path.Name != " ") {
            // The text takes the line colour. The next pass sets the taxiway colour again, but
            // after a named last path the surface is left with black.
            surface.SetLineColour(kBlack);
            surface.Text(pM, path.Name);
        }
    }
}

}  // namespace qmr::chart
