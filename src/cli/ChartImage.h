// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file of `qmr chart`, drawn on the system's surfaces: Qt's on Linux
// (a PNG image, an SVG drawing, a PDF page or a printed page, made by the
// module of ChartImageModule.h), GDI's pixels on Windows (ChartImageGdi.cpp:
// a PNG image); the build takes the system's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartExportFormat.h"
#include "chart/ChartSurface.h"
#include "session/AppState.h"
#include "session/ChartSnapshot.h"

namespace qmr::cli {

// Why this system's qmr cannot write `format` (a printed page when `page`),
// as a message for the user; empty when it can.
std::string ChartFormatRefusal(chart::ExportFormat format, bool page);

// DrawChartAsShown for a picture of the options' size (WindowForPicture),
// as the file's bytes: `format`, or a printed page of `page` as a PDF.
// False with the reason when nothing could be made.
bool DrawChartFile(AppState& state, const ChartImageOptions& options, chart::ExportFormat format,
                   std::optional<chart::PaperSize> page, std::vector<uint8_t>& bytes, std::string& reason);

// Any picture of `width` x `height` pixels drawn by `draw` on the same
// surfaces, as the file's bytes of `format` (the map of `qmr map`).
bool DrawPictureFile(chart::ExportFormat format, int32_t width, int32_t height, const std::string& titleUtf8,
                     const std::function<void(chart::ChartSurface& surface)>& draw, std::vector<uint8_t>& bytes,
                     std::string& reason);

// The same as a PNG image.
inline bool DrawChartPng(AppState& state, const ChartImageOptions& options, std::vector<uint8_t>& png,
                         std::string& reason) {
    return DrawChartFile(state, options, chart::ExportFormat::Png, std::nullopt, png, reason);
}

}  // namespace qmr::cli
