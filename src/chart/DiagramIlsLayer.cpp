// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "chart/ChartLayers.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramLayers.h"

namespace qmr::chart {

namespace {

// The course is drawn a nautical mile long, but never so short that it
// cannot be seen nor so long that it leaves the airport far behind.
constexpr double kLabelDistance = 3;

}  // namespace

void DrawDiagramIls(const AirportEntry& airport, const MagVarGrid& grid, DiagramFrame& frame) {
    const size_t count = ValidCount(airport.IlsCount, airport.IlsList.size());
    for (size_t i = 0; i < count; ++i) {
        const IlsRecord& ils = airport.IlsList[i];
        const PointF threshold = frame.Map.ToPixel(ils.Latitude, ils.Longitude);
        // The approach comes in along the course: the line runs out against it.
        const int16_t course = True_From_Magnetic(grid, ils.MagHeading, ils.Latitude, ils.Longitude);
        const double back = double(course) + 180;
        const PointF out = frame.Map.Direction(ils.Latitude, ils.Longitude, back);
        const double mile = frame.Map.PixelsPerFoot() * kFeetPerNm;
        const double length = std::clamp(mile, kIlsCourseShortestPx, kIlsCourseLongestPx);
        const PointF far{threshold.X + out.X * length, threshold.Y + out.Y * length};
        frame.Surface.StrokePolyline({threshold, far}, {frame.Palette.Ils, 1.2, false, false});

        const std::string text = ils.Frequency.empty() ? ils.Name : ils.Name + " " + ils.Frequency;
        if (text.empty() || text == " ") continue;
        Label label;
        label.Kind = LabelKind::IlsName;
        label.Lines = {text};
        label.Font = kLabelText;
        label.Colour = frame.Palette.Text;
        label.BoxFill = frame.Palette.Paper;
        label.Avoid = kRunwayObstacle | kFurnitureObstacle;
        label.Rank = double(i);
        // Level, just beyond the far end: as far out as the box reaches along the line.
        const TextExtent box = LabelSize(frame.Surface, label);
        const double reach = std::fabs(out.X) * box.Width / 2 + std::fabs(out.Y) * box.Height / 2;
        const double at = kLabelDistance + kLabelGap + reach;
        label.Spots = {{{far.X + out.X * at, far.Y + out.Y * at}, 0}};
        frame.Labels.push_back(std::move(label));
    }
}

}  // namespace qmr::chart
