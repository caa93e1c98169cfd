// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which feature of the chart lies under a pixel of the current view: the
// parking spot, runway, ILS, taxi path or airspace a pointer rests on. Only
// the layers the redraw shows at this zoom and with these switches are
// looked at, topmost first, each with a few pixels of slack so that a thin
// line can be pointed at.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "chart/ChartStyle.h"
#include "chart/RedrawChart.h"

namespace qmr::chart {

enum class FeatureKind : uint8_t { Ils, Runway, Parking, Taxiway, Airspace };

// A feature by its layer and its index in that layer's list of the scene.
struct ChartFeature {
    FeatureKind Kind = FeatureKind::Runway;
    size_t Index = 0;
    bool operator==(const ChartFeature&) const = default;
};

inline constexpr int32_t kHitSlackPx = 4;

// `at` is in the drawing's pixels (what GeoToPixel gives), which are the
// client area's pixels from its top-left corner. Within a layer the
// nearest feature wins; the airspace counts when the pixel is inside it.
std::optional<ChartFeature> FeatureAt(const ChartScene& scene, const ChartView& view, double atX, double atY,
                                      int32_t slackPx = kHitSlackPx);
// The same for the chart drawn in a style: the Diagram's features where
// its projection draws them, at the sizes it draws them.
std::optional<ChartFeature> FeatureAt(const ChartScene& scene, const ChartView& view, ChartStyle style, double atX,
                                      double atY, int32_t slackPx = kHitSlackPx);

}  // namespace qmr::chart
