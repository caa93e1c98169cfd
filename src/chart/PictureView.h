// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view for a picture of the chart other than the window's own (an
// export, a printed page): the same scale and zoom level, centred where the
// window's client area is centred, the picture's size in place of the
// window's.
#include <cstdint>

#include "chart/ChartStyle.h"
#include "chart/ChartView.h"

namespace qmr::chart {

// `view` draws its spans over its outer size, of which the client area
// (clientWidth x clientHeight from the top-left) is what shows. Sizes below
// one pixel count as one. A picture of the client area's size is drawn with
// the window's view unchanged (its outer size and spans).
ChartView PictureView(const ChartView& view, int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth,
                      int32_t pictureHeight);
// The same for a style: the Diagram's picture keeps the view's spans (its
// scale) and is centred on the place its projection draws at the client
// area's centre.
ChartView PictureView(const ChartView& view, ChartStyle style, int32_t clientWidth, int32_t clientHeight,
                      int32_t pictureWidth, int32_t pictureHeight);

}  // namespace qmr::chart
