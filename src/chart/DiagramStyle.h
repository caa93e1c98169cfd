// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's look: colours of the light and dark variants, the
// three text sizes of its one sans-serif family, and the nominal sizes of
// what our records give no size for. Every colour is a grey or a muted
// tint, so the chart reads in greyscale and the aircraft symbol stays the
// one saturated colour on it.
#include "chart/ChartStyle.h"
#include "chart/ChartSurface.h"

namespace qmr::chart {

struct DiagramPalette {
    Rgb Paper;            // the background, and the fill of label boxes
    Rgb Runway;           // the darkest element on the light page, the brightest on the dark one
    Rgb RunwayText;       // designators
    Rgb Text;             // every other label
    Rgb Taxiway, TaxiwayEdge;
    Rgb Parking;
    Rgb Ils;
    Rgb ClassB, ClassC;   // airspace outlines
    Rgb Frame;            // label boxes, the title block, the scale bar
};

const DiagramPalette& PaletteOf(ChartStyle style);

// The background a chart of this style is cleared to.
Rgb BackgroundOf(ChartStyle style);

// Three sizes: the title, the runway designators, everything else.
inline constexpr TextStyle kTitleText{15, true};
inline constexpr TextStyle kDesignatorText{12, true};
inline constexpr TextStyle kLabelText{10, false};
inline constexpr TextStyle kTaxiwayText{10, true};

// Our taxi paths have no width: a nominal one, and never thinner on the screen.
inline constexpr double kTaxiwayWidthFt = 60;
inline constexpr double kParkingPathWidthFt = 30;
inline constexpr double kThinnestTaxiwayPx = 1.5;
// A runway band is never thinner than this, so it stays visible at wide zooms.
inline constexpr double kThinnestRunwayPx = 2;
// A parking spot without a radius is drawn with this one.
inline constexpr double kNominalParkingRadiusFt = 40;
inline constexpr double kSmallestParkingRadiusPx = 1.5;
// The localizer course is drawn a nautical mile long, within these lengths.
inline constexpr double kIlsCourseShortestPx = 48, kIlsCourseLongestPx = 140;

}  // namespace qmr::chart
