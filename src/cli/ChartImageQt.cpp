// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>

#include "chart/qt/ChartExport.h"
#include "chart/qt/OffscreenGui.h"
#include "cli/ChartImage.h"
#include "platform/FileSystem.h"

namespace qmr::cli {

// Each format and the printed page can be made here, so CheckChart's question always passes and
// DrawChartFile need not ask again.
std::string ChartFormatRefusal(chart::ExportFormat, bool) { return {}; }

bool DrawChartFile(AppState& state, const ChartImageOptions& options, chart::ExportFormat format,
                   std::optional<chart::PaperSize> page, std::vector<uint8_t>& bytes, std::string& reason) {
    // Text needs a Qt application; the offscreen platform needs no display.
    chart::OffscreenGui gui;
    // The window drawn may differ in size from the picture; its PixelRatio goes to ExportChart
    // along with the picture's own size.
    const ChartWindowSize window = WindowForPicture(options.Style, options.WidthPx, options.HeightPx);
    const chart::DrawChartOn draw = [&](chart::ChartSurface& surface) {
        DrawChartAsShown(state, options, window, surface);
    };
    const std::string title = platform::Utf8FromWindows1252(state.CurrentAirport.Name) + " Chart";
    QByteArray made;
    // A page decides alone: format is not looked at then.
    const bool ok =
        page ? chart::PrintChartToPdf(*page, window.WidthPx, window.HeightPx, draw, title, made, reason)
             : chart::ExportChart(format, {options.WidthPx, options.HeightPx, window.PixelRatio, options.Antialias},
                                  draw, title, made, reason);
    // On failure bytes keeps what it held; reason comes from the export.
    if (!ok) return false;
    bytes.assign(made.begin(), made.end());
    return true;
}

}  // namespace qmr::cli
