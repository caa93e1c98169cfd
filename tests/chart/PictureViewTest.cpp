// SPDX-License-Identifier: GPL-3.0-or-later
// The view of an exported or printed picture: the window's scale and zoom,
// centred on what the window's client area shows.
#include "chart/PictureView.h"

#include <gtest/gtest.h>

#include "TestAirport.h"

namespace qmr::chart {
namespace {

TEST(PictureView, KeepsTheScaleAndTheClientAreasCentre) {
    ChartView window = test::ViewAt(13);  // 800 x 600 outer
    const double lonPerPx = (window.RightLon - window.LeftLon) / 800, latPerPx = (window.TopLat - window.BottomLat) / 600;
    const struct {
        int32_t ClientW, ClientH, PictureW, PictureH;
    } cases[] = {
        {780, 540, 1560, 1080},  // twice the size: twice the area, same scale
        {780, 540, 400, 1000},   // another shape
        {0, -5, 0, 0},           // degenerate sizes count as one pixel
    };
    for (const auto& c : cases) {
        const ChartView v = PictureView(window, c.ClientW, c.ClientH, c.PictureW, c.PictureH);
        const int32_t w = std::max(c.PictureW, 1), h = std::max(c.PictureH, 1);
        EXPECT_EQ(v.WindowWidthPx, w);
        EXPECT_EQ(v.WindowHeightPx, h);
        EXPECT_EQ(v.ZoomLevel, 13);
        EXPECT_NEAR((v.RightLon - v.LeftLon) / w, lonPerPx, lonPerPx * 1e-9);
        EXPECT_NEAR((v.TopLat - v.BottomLat) / h, latPerPx, latPerPx * 1e-9);
        // The client area's centre is the picture's.
        const double lon = window.LeftLon + std::max(c.ClientW, 1) / 2.0 * lonPerPx;
        const double lat = window.TopLat - std::max(c.ClientH, 1) / 2.0 * latPerPx;
        EXPECT_NEAR((v.LeftLon + v.RightLon) / 2, lon, 1e-12);
        EXPECT_NEAR((v.TopLat + v.BottomLat) / 2, lat, 1e-12);
    }
    // The client area's own size is the window's view as it is: every
    // feature lands on the very pixel the window draws it at.
    const ChartView same = PictureView(window, 780, 540, 780, 540);
    EXPECT_EQ(same.WindowWidthPx, 800);
    EXPECT_EQ(same.LeftLon, window.LeftLon);
    EXPECT_EQ(same.TopLat, window.TopLat);
    EXPECT_EQ(same.RightLon, window.RightLon);
}

}  // namespace
}  // namespace qmr::chart
