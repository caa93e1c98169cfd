// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "chart/ChartLayers.h"
#include "common/Numbers.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

// Round(sqrt(2) x r): the distance from the centre to a corner of the box
// around a circle of radius r.
int16_t Diagonal(int32_t radiusNm) {
    const double r = radiusNm;
    return RoundTo<int16_t>(std::sqrt(r * r + r * r));
}

struct Box {
    PixelPoint UpperLeft, LowerRight;
};

Box CircleBox(const ChartView& view, const GeoPoint& centre, int16_t diagonalA, int16_t diagonalB) {
    const GeoPoint a = PointAtDistance(centre.Latitude, centre.Longitude, 315, diagonalA);
    const GeoPoint b = PointAtDistance(centre.Latitude, centre.Longitude, 135, diagonalB);
    return {GeoToPixel(view, a.Latitude, a.Longitude), GeoToPixel(view, b.Latitude, b.Longitude)};
}

// The box of the arc around the centre through the last point and this one.
Box ArcBox(const ChartView& view, const GeoPoint& centre, const GeoPoint& last, const GeoPoint& point) {
    const int16_t d1 = DistanceNm(centre.Latitude, centre.Longitude, last.Latitude, last.Longitude);
    const int16_t d2 = DistanceNm(centre.Latitude, centre.Longitude, point.Latitude, point.Longitude);
    return CircleBox(view, centre, Diagonal(d1), Diagonal(d2));
}

}  // namespace

void DrawAirspaces(const std::vector<AirspaceRecord>& airspaces, int32_t airspaceCount, const ChartView& view,
                   ChartSurface& surface, const AirspacePens& pens) {
    // The centre is carried from entry to entry; the last point is not.
    GeoPoint centre{0, 0};
    const size_t count = ValidCount(airspaceCount, airspaces.size());
    for (size_t i = 0; i < count; ++i) {
        const AirspaceRecord& airspace = airspaces[i];
        GeoPoint last{0, 0};
        if (airspace.ClassName == kClassB) surface.SetLineColour(pens.ClassB);
        else if (airspace.ClassName == kClassC) surface.SetLineColour(pens.ClassC);
        else continue;
        surface.SetLineWidth(pens.Width);
        surface.SetLineStyle(LineStyle::Dashed);
        surface.SetFillStyle(FillStyle::Transparent);

        const size_t points = ValidCount(airspace.PointCount, airspace.Points.size());
        for (size_t j = 0; j < points; ++j) {
            const BoundaryPoint& bp = airspace.Points[j];
            const GeoPoint here{bp.Latitude, bp.Longitude};
            switch (bp.Kind) {
                case 0:
                    surface.MoveTo(GeoToPixel(view, here.Latitude, here.Longitude));
                    last = here;
                    break;
                case 1:
                    centre = here;
                    break;
                case 2: {
                    // Below 1 nm counts as 1; above 23170 nm the diagonal would not
                    // fit 16 bits, so the circle is drawn with the largest radius that does.
                    const int32_t r = std::clamp(bp.RadiusNm, int32_t(1), kMaxCircleRadiusNm);
                    const Box box = CircleBox(view, centre, Diagonal(r), Diagonal(r));
                    surface.Ellipse(box.UpperLeft, box.LowerRight);
                    break;
                }
                case 3:
                case 4: {
                    const Box box = ArcBox(view, centre, last, here);
                    const PixelPoint pHere = GeoToPixel(view, here.Latitude, here.Longitude);
                    const PixelPoint pLast = GeoToPixel(view, last.Latitude, last.Longitude);
                    // Kind 3 traces clockwise from the last point, so the
                    // counter-clockwise arc runs from this point back to it.
                    if (bp.Kind == 3) surface.Arc(box.UpperLeft, box.LowerRight, pHere, pLast);
                    else surface.Arc(box.UpperLeft, box.LowerRight, pLast, pHere);
                    surface.MoveTo(pHere);
                    last = here;
                    break;
                }
                case 5:
                    surface.LineTo(GeoToPixel(view, here.Latitude, here.Longitude));
                    last = here;
                    break;
                default: break;
            }
        }
    }
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
    surface.SetLineWidth(2);
    surface.SetLineStyle(LineStyle::Solid);
}

}  // namespace qmr::chart
