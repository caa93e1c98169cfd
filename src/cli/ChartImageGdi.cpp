// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/gdi/GdiSurface.h"
#include "chart/png/PngFile.h"
#include "cli/ChartImage.h"

namespace qmr::cli {

// Draws charts and other pictures into memory through a GDI surface and hands back the bytes of a
// PNG file; putting them on disk is left to the caller. Both drawing functions take the same path:
// the format is refused first, then a surface is sized and checked, drawn on, and its pixels are
// encoded. ChartFormatRefusal answers for both, and an empty text from it means the format can be
// drawn. Failure is told by false with a text in reason.
std::string ChartFormatRefusal(chart::ExportFormat format, bool page) {
    if (format == chart::ExportFormat::Png && !page) return {};
    return "qmr on Windows writes PNG images only (--out FILE.png, no --page); the Linux qmr also writes SVG and PDF";
}

bool DrawPictureFile(chart::ExportFormat format, int32_t width, int32_t height, const std::string&,
                     const std::function<void(chart::ChartSurface& surface)>& draw, std::vector<uint8_t>& bytes,
                     std::string& reason) {
    if (std::string refused = ChartFormatRefusal(format, false); !refused.empty()) {
        reason = std::move(refused);
        return false;
    }
    chart::GdiSurface surface(1, 1, true);
    // The surface starts at 1 x 1 and gets its real size here, so Ready() has to be asked after
    // this call. The ratio is 1 because width and height are already the picture's pixels;
    // DrawChartFile takes its ratio from the window instead.
    surface.ResizeDevice(width, height, 1);
    if (!surface.Ready()) {
        reason = "the system could not make a bitmap of that size";
        return false;
    }
    draw(surface);
    bytes = chart::EncodePng(chart::PngFromRgb(uint32_t(surface.Width()), uint32_t(surface.Height()), surface.Pixels()),
                             reason);
    // No bytes is how a failed encoding shows; EncodePng was handed reason to say why.
    return !bytes.empty();
}

bool DrawChartFile(AppState& state, const ChartImageOptions& options, chart::ExportFormat format,
                   std::optional<chart::PaperSize> page, std::vector<uint8_t>& bytes, std::string& reason) {
    // The page counts here: a PNG with a paper size is refused, while DrawPictureFile has no page
    // to ask about.
    if (std::string refused = ChartFormatRefusal(format, page.has_value()); !refused.empty()) {
        reason = std::move(refused);
        return false;
    }
    // A Diagram picture beyond 800 x 600 is that window's chart drawn finer,
    // as the Linux qmr draws it: exactly the picture's pixels at the ratio.
    const ChartWindowSize window = WindowForPicture(options.Style, options.WidthPx, options.HeightPx);
    chart::GdiSurface surface(1, 1, options.Antialias);
    surface.ResizeDevice(options.WidthPx, options.HeightPx, window.PixelRatio);
    if (!surface.Ready()) {
        reason = "the system could not make a bitmap of that size";
        return false;
    }
    DrawChartAsShown(state, options, window, surface);
    bytes = chart::EncodePng(chart::PngFromRgb(uint32_t(surface.Width()), uint32_t(surface.Height()), surface.Pixels()),
                             reason);
    return !bytes.empty();
}

}  // namespace qmr::cli
