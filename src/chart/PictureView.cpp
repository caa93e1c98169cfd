// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/PictureView.h"

#include <algorithm>

#include "chart/DiagramProjection.h"

namespace qmr::chart {

// Refits a chart view to a picture of another size by holding two things fixed: the scale and the
// place at the middle of the client area. The classic form does so by working out new edges from
// the degrees per pixel; the form taking a style hands Classic to it and otherwise finds the
// middle through the diagram's projection and recentres a copy of the view.
ChartView PictureView(const ChartView& view, int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth,
                      int32_t pictureHeight) {
    // The client area's own picture is the window's view itself, so that
    // every point rounds to the very pixel the window drew it at.
    if (pictureWidth == clientWidth && pictureHeight == clientHeight && clientWidth >= 1 && clientHeight >= 1)
        return view;
    const double outerW = std::max(view.WindowWidthPx, 1), outerH = std::max(view.WindowHeightPx, 1);
    // The spans cover the outer size, so they are divided by it and not by the client size. Spans
    // of 10 degrees over 1000 pixels give 0.01 per pixel; with the left edge at 0, a client width
    // of 980 has its centre at 4.9, and a picture 2000 wide runs from -5.1 to 14.9.
    const double lonPerPx = (view.RightLon - view.LeftLon) / outerW;
    const double latPerPx = (view.TopLat - view.BottomLat) / outerH;
    // The client area's centre, in degrees.
    const double lon = view.LeftLon + std::max(clientWidth, 1) / 2.0 * lonPerPx;
    const double lat = view.TopLat - std::max(clientHeight, 1) / 2.0 * latPerPx;
    const int32_t w = std::max(pictureWidth, 1), h = std::max(pictureHeight, 1);
    ChartView out = view;
    out.WindowWidthPx = w;
    out.WindowHeightPx = h;
    out.LeftLon = lon - w / 2.0 * lonPerPx;
    out.RightLon = lon + w / 2.0 * lonPerPx;
    out.TopLat = lat + h / 2.0 * latPerPx;
    out.BottomLat = lat - h / 2.0 * latPerPx;
    return out;
}

ChartView PictureView(const ChartView& view, ChartStyle style, int32_t clientWidth, int32_t clientHeight,
                      int32_t pictureWidth, int32_t pictureHeight) {
    if (style == ChartStyle::Classic) return PictureView(view, clientWidth, clientHeight, pictureWidth, pictureHeight);
    if (pictureWidth == clientWidth && pictureHeight == clientHeight && clientWidth >= 1 && clientHeight >= 1)
        return view;
    // Taken from the unchanged view, because the client area's pixels belong to the window's
    // projection and not to the resized picture's.
    const GeoPoint centre =
        DiagramProjectionOf(view).ToPlace({std::max(clientWidth, 1) / 2.0, std::max(clientHeight, 1) / 2.0});
    ChartView out = view;
    out.WindowWidthPx = std::max(pictureWidth, 1);
    out.WindowHeightPx = std::max(pictureHeight, 1);
    // Comes after the new size is set, so the centring works on the picture's dimensions.
    CenterView(out, centre.Longitude, centre.Latitude);
    return out;
}

}  // namespace qmr::chart
