// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/ChartPrint.h"

#include <algorithm>
#include <cmath>

#include "chart/gdi/GdiSurface.h"

namespace qmr::win32_desktop {

bool PrintChartPage(HDC page, int pageWidth, int pageHeight, int clientWidth, int clientHeight,
                    const chart::DrawChartOn& draw) {
    if (!page || pageWidth <= 0 || pageHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return false;
    const double fit = std::min(double(pageWidth) / clientWidth, double(pageHeight) / clientHeight);
    const int width = std::max(1, int(std::lround(clientWidth * fit)));
    const int height = std::max(1, int(std::lround(clientHeight * fit)));
    chart::GdiSurface surface(clientWidth, clientHeight, false, std::clamp(fit, 1.0, kLargestPrintRatio));
    if (!surface.Ready()) return false;
    draw(surface);
    const std::vector<chart::Rgb> pixels = surface.Pixels();
    // 0x00RRGGBB is a 32-bit BI_RGB pixel's blue, green, red and unused bytes.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = surface.Width();
    info.bmiHeader.biHeight = -surface.Height();  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Enlarged, the pixels are repeated, which keeps the lines crisp; only a
    // page smaller than the window has them blended.
    if (fit < 1) {
        SetStretchBltMode(page, HALFTONE);
        SetBrushOrgEx(page, 0, 0, nullptr);
    } else {
        SetStretchBltMode(page, COLORONCOLOR);
    }
    const int left = (pageWidth - width) / 2, top = (pageHeight - height) / 2;
    // The lines copied, or 0 or GDI_ERROR (-1 here) for none.
    return StretchDIBits(page, left, top, width, height, 0, 0, surface.Width(), surface.Height(), pixels.data(),
                         &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

}  // namespace qmr::win32_desktop
