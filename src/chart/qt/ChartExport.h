// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart written out: as a PNG image, an SVG drawing or a PDF page, and
// printed on a page. The caller says what to draw (the chart's controller
// draws the window's picture on any surface and view); these entry points
// make the surface for the output and hand it over.
#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chart/ChartExportFormat.h"
#include "chart/ChartSurface.h"

namespace qmr::chart {

// The output: WidthPx x HeightPx pixels (an SVG's size, a PDF page's at 96
// pixels to the inch), each 1 / PixelRatio of the chart's logical pixels.
// The chart's picture is then WidthPx / PixelRatio logical pixels wide;
// with the window's client size and a ratio of 1 it is what the window
// shows, and a ratio above 1 draws the same chart finer: text and lines
// grow with the output.
struct ExportPicture {
    int32_t WidthPx = 800;
    int32_t HeightPx = 600;
    double PixelRatio = 1;
    bool Smooth = false;  // a PNG's classic chart smoothed (the Diagram style always is)
};

// The picture's file bytes, or false with the reason in `error`.
// `title` names an SVG drawing or a PDF document.
bool ExportChart(ExportFormat format, const ExportPicture& picture, const DrawChartOn& draw, const std::string& title,
                 QByteArray& bytes, std::string& error);

// The chart, a picture of logicalWidth x logicalHeight logical pixels, fitted into `page` (the painter's coordinates, a printer's
// paint rectangle) keeping its shape, centred, drawn as shapes (a printer
// or a PDF page gets vectors and text) and cut to the picture's edges.
void PrintChart(QPainter& painter, const QRectF& page, double logicalWidth, double logicalHeight,
                const DrawChartOn& draw);

// One page of the paper, turned to the picture's shape, with 10 mm margins,
// the chart fitted on it by PrintChart: what "Print..." puts on paper.
bool PrintChartToPdf(PaperSize paper, double logicalWidth, double logicalHeight, const DrawChartOn& draw,
                     const std::string& title, QByteArray& bytes, std::string& error);

}  // namespace qmr::chart
