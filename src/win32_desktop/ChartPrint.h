// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart on a printed page: the window's picture fitted to the page,
// centred, keeping its shape. It is drawn on the GDI surface at a finer
// pixel ratio (up to a bitmap of bounded size) and stretched onto the
// page's pixels, which printers take as device-independent bits.
#include "chart/ChartExportFormat.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

// The finest ratio a printed chart is drawn at before it is stretched.
inline constexpr double kLargestPrintRatio = 4;

// Draws the picture of clientWidth x clientHeight logical pixels (`draw`
// gives it) onto the page of pageWidth x pageHeight device pixels. False
// when nothing could be drawn.
bool PrintChartPage(HDC page, int pageWidth, int pageHeight, int clientWidth, int clientHeight,
                    const chart::DrawChartOn& draw);

}  // namespace qmr::win32_desktop
