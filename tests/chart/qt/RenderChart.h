// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of the options drawn into an image as `qmr chart` draws its
// PNG: the Diagram style beyond 800 x 600 drawn finer.
#include <QImage>

#include "chart/qt/OffscreenGui.h"
#include "chart/qt/PainterSurface.h"
#include "session/ChartSnapshot.h"

namespace qmr::chart::test {

inline QImage RenderChartImage(AppState& state, const ChartImageOptions& options) {
    const ChartWindowSize window = WindowForPicture(options.Style, options.WidthPx, options.HeightPx);
    PainterSurface surface =
        PainterSurface::OfDeviceSize(options.WidthPx, options.HeightPx, window.PixelRatio, options.Antialias);
    DrawChartAsShown(state, options, window, surface);
    QImage image = surface.Snapshot();
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace qmr::chart::test
