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

// What the two sides must share to call each other, which the module tells
// through a function of its own before anything else of it is called: the
// interface's number (raised whenever the request, the call or the surface
// change), the sizes of what crosses, and a digest of the headers that
// declare it (this one, the surface's and the formats'; set by the build),
// so a module of another build is refused, not called.
struct ChartImageInterface {
    uint32_t Version = 0;
    uint32_t RequestSize = 0;
    uint32_t SurfaceSize = 0;  // the surface's object, its table of functions first
    uint32_t BytesSize = 0;
    uint32_t TextSize = 0;
    uint64_t Digest = 0;
    bool operator==(const ChartImageInterface&) const = default;
};

inline constexpr uint32_t kChartImageInterfaceVersion = 2;

// This side's interface, for the digest its build gave.
constexpr ChartImageInterface ChartImageInterfaceOf(uint64_t digest) {
    return {kChartImageInterfaceVersion, sizeof(ChartImageRequest), sizeof(chart::ChartSurface),
            sizeof(std::vector<uint8_t>), sizeof(std::string), digest};
}

using ChartImageInterfaceFunction = ChartImageInterface();

// The module's file name, its interface function (a
// ChartImageInterfaceFunction) and its entry point (a DrawChartImageFunction).
inline constexpr const char* kChartImageModule = "qmr-chart-image.so";
inline constexpr const char* kChartImageInterfaceEntry = "qmr_chart_image_interface";
inline constexpr const char* kChartImageEntry = "qmr_draw_chart_image";

// The drawing with Qt itself, in the module (and in the tests' own process).
bool DrawChartImageQt(const ChartImageRequest& request, std::vector<uint8_t>& bytes, std::string& reason);

// Where qmr's files come from: the module, or nothing with the reason.
DrawChartImageFunction* ChartImageDrawer(std::string& reason);

}  // namespace qmr::cli
