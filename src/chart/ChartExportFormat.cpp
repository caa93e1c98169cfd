// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartExportFormat.h"

#include <cctype>
#include <string>

namespace qmr::chart {

// Maps file extensions and paper names to export choices, giving nullopt for unknown ones, and
// sizes a printed page in pixels; the functions share no state.
std::optional<ExportFormat> ExportFormatOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    // A separator after the last dot means the dot belongs to a folder, as in "out.d/chart", so
    // there is no extension.
    if (dot == std::string_view::npos || fileName.find_first_of("/\\", dot) != std::string_view::npos) return std::nullopt;
    std::string extension(fileName.substr(dot + 1));
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return ExportFormat::Png;
    if (extension == "svg") return ExportFormat::Svg;
    if (extension == "pdf") return ExportFormat::Pdf;
    return std::nullopt;
}

std::optional<PaperSize> PaperFromName(std::string_view name) {
    if (name == "a4") return PaperSize::A4;
    if (name == "letter") return PaperSize::Letter;
    return std::nullopt;
}

PagePicture PagePictureOf(PaperSize paper, bool landscape) {
    // A4 210 x 297 mm, Letter 8.5 x 11 inches; 10 mm margins all round.
    const double width = paper == PaperSize::A4 ? 210 : 215.9, height = paper == PaperSize::A4 ? 297 : 279.4;
    // Takes off both margins and truncates: A4's 210 mm gives 190 / 25.4 * 96 = 718.1, so 718.
    const auto px = [](double mm) { return int32_t((mm - 20) / 25.4 * 96); };
    return landscape ? PagePicture{px(height), px(width)} : PagePicture{px(width), px(height)};
}

}  // namespace qmr::chart
