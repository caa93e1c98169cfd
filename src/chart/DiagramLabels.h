// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's labels: each layer hands its labels over with the
// places each may go, best first; once every layer has drawn, they are
// placed by priority (the aircraft's name, runway designators, runway
// sizes, taxiway names, ILS, parking names, airspace) and drawn over the
// chart. A label goes to the first of its places that is free, or is left out.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ChartSurface.h"
#include "chart/LabelPlacer.h"

namespace qmr::chart {

// In priority order.
enum class LabelKind : uint8_t { Aircraft, RunwayDesignator, RunwaySize, TaxiwayName, IlsName, ParkingName, AirspaceName };

// A place for a label: its box's centre and its turn (clockwise, degrees).
struct LabelSpot {
    PointF Centre;
    double AngleDeg = 0;
};

struct Label {
    LabelKind Kind = LabelKind::ParkingName;
    std::vector<std::string> Lines;   // centred one under the other
    TextStyle Font;
    Rgb Colour = 0;
    // Every label sits on a box of the paper's colour, so lines under it do
    // not cross its text; a framed one has a thin frame round the box too.
    Rgb BoxFill = 0xFFFFFF;
    bool Framed = false;
    Rgb BoxFrame = 0;
    uint32_t Avoid = 0;               // the obstacle kinds it keeps off
    double Rank = 0;                  // lower first among labels of its kind
    std::vector<LabelSpot> Spots;
};

// Space kept clear between a label and its neighbours, and a framed label's
// inner margin, in pixels.
inline constexpr double kLabelGap = 1.5;
inline constexpr double kFramePadding = 2;

// The size of a label's box (its lines, and its frame's margin).
TextExtent LabelSize(const ChartSurface& surface, const Label& label);

// Places the labels by kind and rank and draws those that found a place;
// returns the boxes drawn, in drawing order.
std::vector<Quad> PlaceAndDrawLabels(std::vector<Label> labels, LabelPlacer& placer, ChartSurface& surface);

// Where a label's line is centred: from the label's centre, the line
// height, the line's index among the lines, and the turn.
PointF LineCentre(PointF centre, double lineHeight, size_t line, size_t lines, double angleDeg);

}  // namespace qmr::chart
