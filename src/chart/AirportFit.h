// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Diagram picture fitted to the airport: the view whose projection puts
// the airport's runways, taxiways and parking spots inside a picture of a
// given size, clear of the bands the title block (top) and the scale bar
// and north arrow (bottom) take, at the largest scale that does it.
#include <cstdint>
#include <optional>

#include "bgl/AirportRecords.h"
#include "chart/ChartView.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

// The airport's extent on the ground: the middle of its features and their
// width (east-west) and height (north-south) in feet about it.
struct GroundExtent {
    GeoPoint Middle;
    double WidthFt = 0, HeightFt = 0;
};
// Nothing for an airport with no runway end, taxi point or parking spot
// (its reference point alone is then the extent's middle).
std::optional<GroundExtent> AirportExtent(const AirportEntry& airport);

// The picture's bands kept free of the airport, in the picture's pixels:
// the Diagram's title block is laid out in the top one, its scale bar and
// north arrow in the bottom one. The sides keep a margin. A small picture
// keeps at most these shares of its height and width for them.
inline constexpr double kFitTopPx = 150, kFitBottomPx = 60, kFitSidePx = 24;
inline constexpr double kFitTopShare = 0.3, kFitBottomShare = 0.12, kFitSideShare = 0.05;

// The view of a widthPx x heightPx picture with the extent fitted in it
// (a nominal 1,000 feet each way for an extent of no size), its zoom level
// the one nearest its scale but at least 13, so that taxiways and parking
// spots are drawn. Link state comes from `base`.
ChartView FittedView(const GroundExtent& extent, int32_t widthPx, int32_t heightPx, const ChartView& base);

}  // namespace qmr::chart
