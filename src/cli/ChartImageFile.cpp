// SPDX-License-Identifier: GPL-3.0-or-later
// qmr chart's files on Linux: the session draws, the module's Qt surfaces
// make the file.
#include <exception>

#include "chart/AirportFit.h"
#include "cli/ChartImage.h"
#include "cli/ChartImageModule.h"
#include "platform/FileSystem.h"

namespace qmr::cli {

// The Qt module draws every format and the printed page, so nothing is refused here and
// CheckChart's last test always passes on this system.
std::string ChartFormatRefusal(chart::ExportFormat, bool) { return {}; }

namespace {

// Handed to the module as a bare pointer and given back to DrawAsShown. It holds references and
// lives on DrawChartFile's stack, so it is good only during that one call.
struct DrawContext {
    AppState& State;
    const ChartImageOptions& Options;
    ChartWindowSize Window;
    std::string Failure;  // what stopped the drawing, if anything did
};

// Called from the module: nothing may unwind through it.
void DrawAsShown(void* context, chart::ChartSurface& surface) {
    auto& c = *static_cast<DrawContext*>(context);
    try {
        DrawChartAsShown(c.State, c.Options, c.Window, surface);
    } catch (const std::exception& e) {
        // The text is kept for DrawChartFile, which turns it into a failure once the module has
        // returned.
        c.Failure = e.what();
    }
}

struct PictureContext {
    const std::function<void(chart::ChartSurface&)>& Draw;
    std::string Failure;
};

// The counterpart of DrawAsShown for a caller's own function; its exceptions are held back in the
// same way.
void DrawPicture(void* context, chart::ChartSurface& surface) {
    auto& c = *static_cast<PictureContext*>(context);
    try {
        c.Draw(surface);
    } catch (const std::exception& e) {
        c.Failure = e.what();
    }
}

}  // namespace

bool DrawPictureFile(chart::ExportFormat format, int32_t width, int32_t height, const std::string& titleUtf8,
                     const std::function<void(chart::ChartSurface& surface)>& draw, std::vector<uint8_t>& bytes,
                     std::string& reason) {
    DrawChartImageFunction* drawer = ChartImageDrawer(reason);
    if (!drawer) return false;
    PictureContext context{draw, {}};
    ChartImageRequest request;
    request.Format = format;
    request.Smooth = true;
    // Both sizes are the same, so the caller's function draws in the file's own pixels.
    request.WidthPx = request.LogicalWidthPx = width;
    request.HeightPx = request.LogicalHeightPx = height;
    request.Title = titleUtf8.c_str();
    request.Draw = DrawPicture;
    request.DrawContext = &context;
    const bool made = drawer(request, bytes, reason);
    // Looked at before `made`: the module is not told of the exception and may report success for
    // a half-drawn picture, so the bytes are dropped.
    if (!context.Failure.empty()) {
        reason = "the picture could not be drawn: " + context.Failure;
        bytes.clear();
        return false;
    }
    return made;
}

bool DrawChartFile(AppState& state, const ChartImageOptions& options, chart::ExportFormat format,
                   std::optional<chart::PaperSize> page, std::vector<uint8_t>& bytes, std::string& reason) {
    DrawChartImageFunction* draw = ChartImageDrawer(reason);
    if (!draw) return false;
    DrawContext context{state, options, WindowForPicture(options.Style, options.WidthPx, options.HeightPx), {}};
    if (page && options.FitAirport && options.Style != chart::ChartStyle::Classic) {
        // The whole page is the picture, turned to the airport's shape.
        const auto extent = chart::AirportExtent(state.CurrentAirport);
        // An airport 9000 ft wide and 6000 ft high passes true; a square one, or one with no
        // extent, passes false.
        const chart::PagePicture sheet =
            chart::PagePictureOf(*page, extent && extent->WidthFt > extent->HeightFt);
        context.Window = {sheet.WidthPx, sheet.HeightPx, 1};
    }
    const std::string title = platform::Utf8FromWindows1252(state.CurrentAirport.Name) + " Chart";
    ChartImageRequest request;
    request.Format = format;
    request.Printed = page.has_value();
    // A4 only fills the field when no page was asked for; Printed tells the two cases apart.
    request.Paper = page.value_or(chart::PaperSize::A4);
    request.Smooth = options.Antialias;
    request.WidthPx = options.WidthPx;
    request.HeightPx = options.HeightPx;
    request.PixelRatio = context.Window.PixelRatio;
    request.LogicalWidthPx = context.Window.WidthPx;
    request.LogicalHeightPx = context.Window.HeightPx;
    // The request is given only a pointer, so `title` has to be a named string that outlives the
    // draw call.
    request.Title = title.c_str();
    request.Draw = DrawAsShown;
    request.DrawContext = &context;
    const bool made = draw(request, bytes, reason);
    if (!context.Failure.empty()) {
        reason = "the chart could not be drawn: " + context.Failure;
        bytes.clear();
        return false;
    }
    return made;
}

}  // namespace qmr::cli
