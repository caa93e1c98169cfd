// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qmr::chart {

namespace {

// Sizes, places and draws the text boxes that the drawing layers have handed over. Labels are
// visited through a sorted list of indexes, and each tries its spots in turn until the placer
// accepts one; only then are its box, frame and lines drawn, turned about the same centre.
// Measuring and drawing share one line height, so the text fits the box that was reserved for it.
constexpr double kDegree = 3.14159265358979323846 / 180;

// Measured on a digit, not on the label's text, so the pitch does not depend on which letters a
// line holds.
double LineHeight(const ChartSurface& surface, const Label& label) {
    return surface.MeasureText("0", label.Font).Height;
}

}  // namespace

TextExtent LabelSize(const ChartSurface& surface, const Label& label) {
    TextExtent box;
    for (const std::string& line : label.Lines) box.Width = std::max(box.Width, surface.MeasureText(line, label.Font).Width);
    box.Height = LineHeight(surface, label) * double(label.Lines.size());
    if (label.Framed) {
        box.Width += 2 * kFramePadding;
        box.Height += 2 * kFramePadding;
    }
    return box;
}

PointF LineCentre(PointF centre, double lineHeight, size_t line, size_t lines, double angleDeg) {
    const double v = (double(line) - (double(lines) - 1) / 2) * lineHeight;
    const double c = std::cos(angleDeg * kDegree), s = std::sin(angleDeg * kDegree);
    return {centre.X - v * s, centre.Y + v * c};
}

std::vector<Quad> PlaceAndDrawLabels(std::vector<Label> labels, LabelPlacer& placer, ChartSurface& surface) {
    std::vector<size_t> order(labels.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so labels equal in kind and rank keep the order in which they were handed over.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (labels[a].Kind != labels[b].Kind) return labels[a].Kind < labels[b].Kind;
        return labels[a].Rank < labels[b].Rank;
    });
    std::vector<Quad> drawn;
    for (const size_t index : order) {
        const Label& label = labels[index];
        if (label.Lines.empty()) continue;
        const TextExtent box = LabelSize(surface, label);
        for (const LabelSpot& spot : label.Spots) {
            // The gap is kept around the box: two placed boxes never come closer than it.
            const Quad room = BoxQuad(spot.Centre, box.Width + 2 * kLabelGap, box.Height + 2 * kLabelGap, spot.AngleDeg);
            if (!placer.TryPlace(room, label.Avoid)) continue;
            const Quad shape = BoxQuad(spot.Centre, box.Width, box.Height, spot.AngleDeg);
            const std::vector<PointF> corners(shape.Corners.begin(), shape.Corners.end());
            surface.FillPolygon(corners, label.BoxFill);
            if (label.Framed) surface.StrokePolyline(corners, {label.BoxFrame, 0.8, false, false}, true);
            const double lineHeight = LineHeight(surface, label);
            for (size_t i = 0; i < label.Lines.size(); ++i)
                surface.TurnedText(LineCentre(spot.Centre, lineHeight, i, label.Lines.size(), spot.AngleDeg),
                                   spot.AngleDeg, label.Lines[i], label.Font, label.Colour);
            // The box without its gap; the wider `room` serves the placing only.
            drawn.push_back(shape);
            break;
        }
    }
    return drawn;
}

}  // namespace qmr::chart
