// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>

#include "chart/qt/ChartExport.h"
#include "chart/qt/OffscreenGui.h"
#include "cli/ChartImageModule.h"

namespace qmr::cli {

// Turns a request of plain data into a file's bytes with Qt, as a printed PDF page or as a picture
// in the asked format. Either way Qt calls back through the request's Draw pointer to have the
// surface filled.
bool DrawChartImageQt(const ChartImageRequest& request, std::vector<uint8_t>& bytes, std::string& reason) {
    // Text needs a Qt application; the offscreen platform needs no display.
    chart::OffscreenGui gui;
    // Pairs the plain function pointer with its context. It refers to request, so it must not
    // outlive this call.
    const chart::DrawChartOn draw = [&](chart::ChartSurface& surface) { request.Draw(request.DrawContext, surface); };
    QByteArray made;
    const bool ok = request.Printed
                        ? chart::PrintChartToPdf(request.Paper, request.LogicalWidthPx, request.LogicalHeightPx, draw,
                                                 request.Title, made, reason)
                        : chart::ExportChart(request.Format,
                                             {request.WidthPx, request.HeightPx, request.PixelRatio, request.Smooth},
                                             draw, request.Title, made, reason);
    if (!ok) return false;
    // Copied out of Qt's type, and only on success: after a failure bytes is as the caller left
    // it.
    bytes.assign(made.begin(), made.end());
    return true;
}

}  // namespace qmr::cli
