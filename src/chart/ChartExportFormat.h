// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a written-out chart is, apart from how a system draws it: the file
// formats by their extensions, the paper of a printed page, and the drawing
// handed to a surface made for the output.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "chart/ChartSurface.h"

namespace qmr::chart {

enum class ExportFormat : uint8_t { Png, Svg, Pdf };

// The format a file name asks for by its extension, case ignored: ".png",
// ".svg", ".pdf"; nothing for any other.
std::optional<ExportFormat> ExportFormatOf(std::string_view fileName);

// Paper sizes for a printed page written as a PDF.
enum class PaperSize : uint8_t { A4, Letter };
std::optional<PaperSize> PaperFromName(std::string_view name);  // "a4", "letter"

// A printed page's picture in the chart's logical pixels: the paper within
// its 10 mm margins at 96 pixels to the inch, so that a page fitted to the
// airport prints the Diagram's text at its size on the screen. Width and
// height are swapped for a landscape page.
struct PagePicture {
    int32_t WidthPx = 0, HeightPx = 0;
};
PagePicture PagePictureOf(PaperSize paper, bool landscape);

// Draws the whole picture on a fresh surface, clearing it first: for the
// window's chart, ChartController::DrawOn with the window's view.
using DrawChartOn = std::function<void(ChartSurface& surface)>;

}  // namespace qmr::chart
