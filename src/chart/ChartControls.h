// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart window's controls at their fixed places over the client area:
// the altimeter label at the top left and the three buttons along the
// bottom left. The menu bar lies above the client area in both faces. Both
// faces place their controls from this table, and the Diagram style keeps
// its title block, scale bar, north arrow and labels from under them.
#include <array>
#include <cstdint>

namespace qmr::chart {

// A control's place in the design's twips (15 to a pixel at 96 dots an inch).
struct TwipsRect {
    int32_t Left, Top, Width, Height;
};
inline constexpr int32_t kTwipsPerPixel = 15;
// The chart's client area: 271 x 228 pixels.
inline constexpr int32_t kChartClientWidthTwips = 4065;
inline constexpr int32_t kChartClientHeightTwips = 3420;
inline constexpr TwipsRect kAltimeterLabelTwips{120, 120, 1455, 255};
inline constexpr TwipsRect kZoomInTwips{120, 2880, 1095, 375};
inline constexpr TwipsRect kCenterTwips{1440, 2880, 1095, 375};
inline constexpr TwipsRect kZoomOutTwips{2760, 2880, 1095, 375};

// A rectangle in the client area's logical pixels, from its top-left corner.
struct PixelRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};
inline constexpr PixelRect PixelsOf(const TwipsRect& r) {
    return {double(r.Left / kTwipsPerPixel), double(r.Top / kTwipsPerPixel), double(r.Width / kTwipsPerPixel),
            double(r.Height / kTwipsPerPixel)};
}

// What lies over the chart in the window: the label and the three buttons.
inline constexpr std::array<PixelRect, 4> kChartWindowControls{PixelsOf(kAltimeterLabelTwips), PixelsOf(kZoomInTwips),
                                                               PixelsOf(kCenterTwips), PixelsOf(kZoomOutTwips)};

}  // namespace qmr::chart
