// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/gdi/GdiSurface.h"
#include "chart/png/PngFile.h"
#include "cli/ChartImage.h"

namespace qmr::cli {

std::string ChartFormatRefusal(chart::ExportFormat format, bool page) {
    if (format == chart::ExportFormat::Png && !page) return {};
    return "qmr on Windows writes PNG images only (--out FILE.png, no --page); the Linux qmr also writes SVG and PDF";
}

bool DrawChartFile(AppState& state, const ChartImageOptions& options, chart::ExportFormat format,
                   std::optional<chart::PaperSize> page, std::vector<uint8_t>& bytes, std::string& reason) {
    if (std::string refused = ChartFormatRefusal(format, page.has_value()); !refused.empty()) {
        reason = std::move(refused);
        return false;
    }
    chart::GdiSurface surface(options.WidthPx, options.HeightPx, options.Antialias);
    if (!surface.Ready()) {
        reason = "the system could not make a bitmap of that size";
        return false;
    }
    // GDI's surface has no finer pixels than the window's: a Diagram picture
    // beyond 800 x 600 is the chart of a window of the picture's size, as
    // the desktop program's chart window of that size shows it.
    DrawChartAsShown(state, options, surface);
    bytes = chart::EncodePng(chart::PngFromRgb(uint32_t(surface.Width()), uint32_t(surface.Height()), surface.Pixels()),
                             reason);
    return !bytes.empty();
}

}  // namespace qmr::cli
