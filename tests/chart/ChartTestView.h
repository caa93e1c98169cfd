// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart view with the given edges and outer window size, for the tests.
#include <cstdint>

#include "chart/ChartView.h"

namespace qmr::chart::test {

inline ChartView View(double left, double top, double right, double bottom, int32_t w, int32_t h, int16_t zoom) {
    ChartView v;
    v.LeftLon = left;
    v.TopLat = top;
    v.RightLon = right;
    v.BottomLat = bottom;
    v.WindowWidthPx = w;
    v.WindowHeightPx = h;
    v.ZoomLevel = zoom;
    return v;
}

}  // namespace qmr::chart::test
