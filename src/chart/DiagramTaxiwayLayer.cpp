// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "chart/ChartLayers.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramLayers.h"
#include "chart/TaxiwayRuns.h"

namespace qmr::chart {

namespace {

// Our taxi paths have no width: a round stroke of a nominal one.
double StrokeWidth(const FeetScale& scale, double feet, double thinnest) {
    return std::max(feet * std::sqrt(scale.XPerFoot * scale.YPerFoot), thinnest);
}

double Length(const std::vector<PointF>& line) {
    double length = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        length += std::hypot(line[i + 1].X - line[i].X, line[i + 1].Y - line[i].Y);
    return length;
}

// The point `at` pixels along the line and the direction of the segment it lies on.
LabelSpot SpotAlong(const std::vector<PointF>& line, double at) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const PointF a = line[i], b = line[i + 1];
        const double piece = std::hypot(b.X - a.X, b.Y - a.Y);
        if (piece <= 0) continue;
        if (at <= piece || i + 2 == line.size()) {
            const double t = std::clamp(at / piece, 0.0, 1.0);
            return {{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)}, UprightAngle(AngleOf({b.X - a.X, b.Y - a.Y}))};
        }
        at -= piece;
    }
    return {line.front(), 0};
}

// A run that leaves the picture and comes back: its name is tried on this
// many of its pieces, the longest first.
constexpr size_t kPiecesNamed = 3;

bool Named(const std::string& name) { return !name.empty() && name != " "; }

}  // namespace

void DrawDiagramTaxiways(const AirportEntry& airport, bool names, DiagramFrame& frame) {
    const std::vector<TaxiwayRun> runs = FindTaxiwayRuns(airport);
    const FeetScale scale = FeetToPixels(frame.Map);
    const double taxiway = StrokeWidth(scale, kTaxiwayWidthFt, kThinnestTaxiwayPx);
    const double lead = StrokeWidth(scale, kParkingPathWidthFt, 1.0);

    std::vector<std::vector<PointF>> lines;
    lines.reserve(runs.size());
    for (const TaxiwayRun& run : runs) {
        std::vector<PointF> line;
        for (const int32_t p : run.Points) {
            const TaxiPointRecord& point = airport.TaxiPoints[size_t(p)];
            line.push_back(frame.Map.ToPixel(point.Latitude, point.Longitude));
        }
        if (run.Kind == 2) {
            const ParkingRecord& spot = airport.Parkings[size_t(run.Parking)];
            line.push_back(frame.Map.ToPixel(spot.Latitude, spot.Longitude));
        }
        lines.push_back(std::move(line));
    }
    // The edges of every band first, then the bands over them, so that
    // where bands meet they merge into one surface.
    for (size_t i = 0; i < runs.size(); ++i)
        frame.Surface.StrokePolyline(lines[i], {frame.Palette.TaxiwayEdge, (runs[i].Kind == 2 ? lead : taxiway) + 2});
    for (size_t i = 0; i < runs.size(); ++i)
        frame.Surface.StrokePolyline(lines[i], {frame.Palette.Taxiway, runs[i].Kind == 2 ? lead : taxiway});

    if (!names) return;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].Kind != 0 || !Named(runs[i].Name)) continue;
        Label label;
        label.Kind = LabelKind::TaxiwayName;
        label.Lines = {runs[i].Name};
        label.Font = kTaxiwayText;
        label.Colour = frame.Palette.Text;
        label.BoxFill = frame.Palette.Paper;
        label.Framed = true;
        label.BoxFrame = frame.Palette.Frame;
        label.Avoid = kRunwayObstacle | kFurnitureObstacle;
        // On what is seen of the run, so that a run longer than the picture
        // keeps its name at every zoom; the piece must be longer than the label.
        const std::vector<std::vector<PointF>> seen = VisiblePieces(lines[i], frame.Area);
        const double width = LabelSize(frame.Surface, label).Width;
        // A name of one or two letters stands upright at any angle ("C"
        // never reads as a turned letter); a longer one runs along the
        // run, never turned more than 90 degrees.
        const bool upright = runs[i].Name.size() <= 2;
        for (size_t k = 0; k < seen.size() && k < kPiecesNamed; ++k) {
            const double length = Length(seen[k]);
            if (width > length) break;  // longest first: the rest are shorter
            if (k == 0) label.Rank = -length;  // the long taxiways are named first
            for (const double t : {0.5, 0.35, 0.65, 0.2, 0.8}) {
                LabelSpot spot = SpotAlong(seen[k], t * length);
                if (upright) spot.AngleDeg = 0;
                label.Spots.push_back(spot);
            }
        }
        if (!label.Spots.empty()) frame.Labels.push_back(std::move(label));
    }
}

void DrawDiagramParkings(const AirportEntry& airport, DiagramFrame& frame) {
    const size_t count = ValidCount(airport.ParkingCount, airport.Parkings.size());
    const FeetScale scale = FeetToPixels(frame.Map);
    constexpr double kGap = 2;
    for (size_t i = 0; i < count; ++i) {
        const ParkingRecord& spot = airport.Parkings[i];
        const PointF c = frame.Map.ToPixel(spot.Latitude, spot.Longitude);
        const double feet = spot.RadiusFt > 0 ? double(spot.RadiusFt) : kNominalParkingRadiusFt;
        const double rx = std::max(feet * scale.XPerFoot, kSmallestParkingRadiusPx);
        const double ry = std::max(feet * scale.YPerFoot, kSmallestParkingRadiusPx);
        frame.Surface.FillEllipse(c, rx, ry, frame.Palette.Parking);
        frame.Placer.AddObstacle(BoxQuad(c, 2 * rx, 2 * ry, 0), kParkingObstacle);

        // The name only, beside the spot: right, left, above or below it.
        Label label;
        label.Kind = LabelKind::ParkingName;
        label.Lines = {spot.Name};
        if (!Named(spot.Name)) continue;
        label.Font = kLabelText;
        label.Colour = frame.Palette.Text;
        label.BoxFill = frame.Palette.Paper;
        label.Avoid = kRunwayObstacle | kParkingObstacle | kFurnitureObstacle;
        label.Rank = double(i);
        const TextExtent box = LabelSize(frame.Surface, label);
        const double dx = rx + kGap + kLabelGap + box.Width / 2, dy = ry + kGap + kLabelGap + box.Height / 2;
        label.Spots = {{{c.X + dx, c.Y}, 0}, {{c.X - dx, c.Y}, 0}, {{c.X, c.Y - dy}, 0}, {{c.X, c.Y + dy}, 0}};
        frame.Labels.push_back(std::move(label));
    }
}

}  // namespace qmr::chart
