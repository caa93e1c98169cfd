// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On Linux the chart's files are drawn with Qt in a module of their own,
// qmr-chart-image.so, that qmr loads only when `qmr chart` draws: no other
// command pays for loading Qt. What crosses between the two is plain data
// and a function to call back; both come from the same build.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ChartExportFormat.h"
#include "chart/ChartSurface.h"

namespace qmr::cli {

struct ChartImageRequest {
    chart::ExportFormat Format = chart::ExportFormat::Png;
    bool Printed = false;  // a printed page of Paper, as a PDF
    chart::PaperSize Paper = chart::PaperSize::A4;
    bool Smooth = false;
    int32_t WidthPx = 0;  // the picture's pixels
    int32_t HeightPx = 0;
    double PixelRatio = 1;
    int32_t LogicalWidthPx = 0;  // the window's size, for a printed page
    int32_t LogicalHeightPx = 0;
    const char* Title = "";  // UTF-8
    // Draws the whole picture on the surface the module made.
    void (*Draw)(void* context, chart::ChartSurface& surface) = nullptr;
    void* DrawContext = nullptr;
};

// The file's bytes for the request; false with the reason when nothing
// could be made.
using DrawChartImageFunction = bool(const ChartImageRequest& request, std::vector<uint8_t>& bytes, std::string& reason);

// The module's file name and its one entry point (a DrawChartImageFunction);
// the number changes whenever the request does.
inline constexpr const char* kChartImageModule = "qmr-chart-image.so";
inline constexpr const char* kChartImageEntry = "qmr_draw_chart_image_1";

// The drawing with Qt itself, in the module (and in the tests' own process).
bool DrawChartImageQt(const ChartImageRequest& request, std::vector<uint8_t>& bytes, std::string& reason);

// Where qmr's files come from: the module, or nothing with the reason.
DrawChartImageFunction* ChartImageDrawer(std::string& reason);

}  // namespace qmr::cli
