// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "chart/ChartLayers.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramLayers.h"
#include "chart/DiagramTexts.h"

namespace qmr::chart {

namespace {

constexpr double kDesignatorGap = 3;
constexpr double kSizeGap = 2;

// Text whose top points along `up` (a unit vector), kept upright.
double AngleForUp(PointF up) { return UprightAngle(std::atan2(up.X, -up.Y) * 180 / 3.14159265358979323846); }

PointF Plus(PointF p, PointF v, double k) { return {p.X + v.X * k, p.Y + v.Y * k}; }

// The designator beyond one end: written along the runway, so that it reads
// from the approach to that end (and is never upside down), its box just
// outside the band; then farther out, then beside the axis.
Label Designator(const std::string& text, PointF end, PointF outward, const DiagramFrame& frame) {
    Label label;
    label.Kind = LabelKind::RunwayDesignator;
    label.Lines = {text};
    label.Font = kDesignatorText;
    label.Colour = frame.Palette.RunwayText;
    label.BoxFill = frame.Palette.Paper;
    label.Avoid = kRunwayObstacle | kFurnitureObstacle;
    const double angle = AngleForUp({-outward.X, -outward.Y});
    // Turned along the runway, the box's height lies along it.
    const TextExtent box = LabelSize(frame.Surface, label);
    const double along = box.Height;
    const PointF across{outward.Y, -outward.X};
    for (const double extra : {0.0, along})
        label.Spots.push_back({Plus(end, outward, kDesignatorGap + kLabelGap + along / 2 + extra), angle});
    for (const double side : {1.0, -1.0})
        label.Spots.push_back(
            {Plus(Plus(end, outward, kDesignatorGap + kLabelGap + along / 2), across, side * box.Width * 0.75), angle});
    return label;
}

}  // namespace

void DrawDiagramRunways(const AirportEntry& airport, DiagramFrame& frame) {
    const size_t count = ValidCount(airport.RunwayCount, airport.Runways.size());
    std::vector<RunwayBand> bands;
    for (size_t i = 0; i < count; ++i) {
        const RunwayRecord& runway = airport.Runways[i];
        const std::optional<RunwayBand> band = BandOf(runway, frame.Map, kThinnestRunwayPx);
        if (!band) continue;
        frame.Surface.FillPolygon({band->Corners.begin(), band->Corners.end()}, frame.Palette.Runway);
        frame.Placer.AddObstacle({band->Corners}, kRunwayObstacle);

        frame.Labels.push_back(Designator(runway.PrimaryDesignator, band->Primary,
                                          {-band->Along.X, -band->Along.Y}, frame));
        frame.Labels.push_back(Designator(runway.SecondaryDesignator, band->Secondary, band->Along, frame));

        Label size;
        size.Kind = LabelKind::RunwaySize;
        size.Lines = {RunwaySizeText(runway)};
        if (size.Lines[0].empty()) continue;
        size.Font = kLabelText;
        size.Colour = frame.Palette.Text;
        size.BoxFill = frame.Palette.Paper;
        size.Avoid = kRunwayObstacle | kFurnitureObstacle;
        size.Rank = -band->LengthPx;  // the longest runway's first
        const TextExtent box = LabelSize(frame.Surface, size);
        // Beside the part of the runway in the picture, so that the size
        // stays at the closest zooms, and only where that part is longer
        // than the text.
        double t0 = 0, t1 = 0;
        if (!ClipSegment(band->Primary, band->Secondary, frame.Area, t0, t1)) continue;
        const double seen = (t1 - t0) * band->LengthPx;
        if (box.Width > 0.9 * seen) continue;
        const double angle = UprightAngle(AngleOf(band->Along));
        const double off = band->HalfWidthPx + kSizeGap + kLabelGap + box.Height / 2;
        for (const double t : {0.5, 0.3, 0.7})
            for (const double side : {1.0, -1.0}) {
                const PointF middle = Plus(band->Primary, band->Along, (t0 + t * (t1 - t0)) * band->LengthPx);
                size.Spots.push_back({Plus(middle, band->Across, side * off), angle});
            }
        frame.Labels.push_back(std::move(size));
    }
}

}  // namespace qmr::chart
