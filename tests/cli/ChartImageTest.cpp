// SPDX-License-Identifier: GPL-3.0-or-later
// qmr chart's PNG bytes against the system's own surface drawn the same way:
// the file holds exactly the pixels the window would show.
#include "cli/ChartImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "chart/TestAirport.h"
#include "chart/png/PngRead.h"

#ifdef _WIN32
#include "chart/gdi/GdiSurface.h"
#else
#include "chart/qt/OffscreenGui.h"
#include "chart/qt/PainterSurface.h"
#endif

namespace qmr::cli {
namespace {

// Draws one fixed airport twice, through DrawChartPng and straight onto the platform's own
// surface, and requires the same pixels from both. Each drawing gets a newly built state, so
// nothing that one of them changes can reach the other. SurfacePixels and PngPixels turn the
// results into equal lists of colours, row by row. The last test covers the choice of format,
// where the outcome depends on the platform.
std::unique_ptr<AppState> Airport() {
    auto s = std::make_unique<AppState>();
    s->CurrentAirport = chart::test::OneOfEachLayer();
    s->Airspaces = {chart::test::ClassBCircle()};
    s->AirspaceCount = 1;
    return s;
}

// The pixels as 0xRRGGBB, rows from the top, of the system's surface.
std::vector<uint32_t> SurfacePixels(AppState& state, const ChartImageOptions& options) {
#ifdef _WIN32
    chart::GdiSurface surface(options.WidthPx, options.HeightPx, options.Antialias);
    DrawChartAsShown(state, options, surface);
    return surface.Pixels();
#else
    chart::PainterSurface surface(options.WidthPx, options.HeightPx, options.Antialias);
    DrawChartAsShown(state, options, surface);
    std::vector<uint32_t> pixels;
    // Rows are the outer loop to match the order of a PNG's pixels; the mask removes the alpha
    // byte.
    for (int y = 0; y < surface.Image().height(); ++y)
        for (int x = 0; x < surface.Image().width(); ++x) pixels.push_back(surface.Image().pixel(x, y) & 0xFFFFFF);
    return pixels;
#endif
}

TEST(ChartImage, ThePngHoldsTheSurfacesPixels) {
#ifndef _WIN32
    chart::OffscreenGui gui;  // text needs it; DrawChartPng keeps this one
#endif
    struct Case {
        int16_t Zoom;
        int32_t Width, Height;
        bool Aircraft, Antialias;
        chart::ChartStyle Style;
    };
    const Case cases[] = {{9, 320, 240, false, false, chart::ChartStyle::Classic},
                          {15, 257, 101, true, false, chart::ChartStyle::Classic},
                          {13, 200, 300, true, true, chart::ChartStyle::Classic},
                          {14, 400, 300, true, false, chart::ChartStyle::Diagram},
                          {12, 640, 480, false, false, chart::ChartStyle::DiagramDark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zoom);
        ChartImageOptions options;
        options.ZoomLevel = c.Zoom;
        options.WidthPx = c.Width;
        options.HeightPx = c.Height;
        options.Antialias = c.Antialias;
        options.Style = c.Style;
        if (c.Aircraft) options.Aircraft = AircraftAt{40.001, -74.002, 45};
        std::vector<uint8_t> bytes;
        std::string reason;
        ASSERT_TRUE(DrawChartPng(*Airport(), options, bytes, reason)) << reason;
        const chart::test::ReadPng png = chart::test::ReadPngBytes(bytes);
        ASSERT_EQ(png.Error, "");
        EXPECT_EQ(png.Width, uint32_t(c.Width));
        EXPECT_EQ(png.Height, uint32_t(c.Height));
        const std::vector<uint32_t> expected = SurfacePixels(*Airport(), options);
        EXPECT_TRUE(chart::test::RgbPixels(png) == expected);
        EXPECT_GT(std::count(expected.begin(), expected.end(), 0xFFFFFFu), 0);  // not all drawn over
        EXPECT_LT(std::count(expected.begin(), expected.end(), 0xFFFFFFu), std::ptrdiff_t(expected.size()));
    }
}

#ifdef _WIN32
// A Diagram picture beyond the 800 x 600 window it is designed for is that
// window's chart drawn finer: its text and lines grow with the picture.
TEST(ChartImage, ALargeDiagramIsTheDesignWindowDrawnFiner) {
    ChartImageOptions options;
    options.ZoomLevel = 14;
    options.WidthPx = 1600;
    options.HeightPx = 1200;
    options.Style = chart::ChartStyle::Diagram;
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(DrawChartPng(*Airport(), options, bytes, reason)) << reason;
    const chart::test::ReadPng png = chart::test::ReadPngBytes(bytes);
    ASSERT_EQ(png.Error, "");
    EXPECT_EQ(png.Width, 1600u);
    EXPECT_EQ(png.Height, 1200u);
    const ChartWindowSize window = WindowForPicture(options.Style, 1600, 1200);
    ASSERT_EQ(window.WidthPx, 800);
    ASSERT_EQ(window.PixelRatio, 2.0);
    chart::GdiSurface finer(800, 600, false, 2.0), design(800, 600);
    DrawChartAsShown(*Airport(), options, window, finer);
    DrawChartAsShown(*Airport(), options, window, design);
    EXPECT_TRUE(chart::test::RgbPixels(png) == finer.Pixels());
    // Twice the pixels each way for the same drawing: the ink grows about fourfold.
    const auto ink = [](const std::vector<uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); });
    };
    const auto inkFiner = ink(finer.Pixels()), inkDesign = ink(design.Pixels());
    EXPECT_GT(inkDesign, 1000);
    EXPECT_GT(inkFiner, 3 * inkDesign);
    EXPECT_LT(inkFiner, 5 * inkDesign);
}
#endif

// The Linux qmr writes every format; the Windows one PNG images only, and
// says so before anything is drawn.
TEST(ChartImage, TheFormatsOfTheSystem) {
#ifndef _WIN32
    chart::OffscreenGui gui;
#endif
    EXPECT_EQ(ChartFormatRefusal(chart::ExportFormat::Png, false), "");
    // The second value says whether a paper size is passed, and only a PDF row does so.
    for (const auto& [format, page] : {std::pair{chart::ExportFormat::Svg, false},
                                       std::pair{chart::ExportFormat::Pdf, false},
                                       std::pair{chart::ExportFormat::Pdf, true}}) {
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool made = DrawChartFile(*Airport(), {}, format, page ? std::optional(chart::PaperSize::A4) : std::nullopt,
                                        bytes, reason);
#ifdef _WIN32
        EXPECT_NE(ChartFormatRefusal(format, page).find("PNG images only"), std::string::npos);
        EXPECT_FALSE(made);
        // The refusal asked for beforehand and the reason given by the drawing call must be the
        // same text.
        EXPECT_EQ(reason, ChartFormatRefusal(format, page));
#else
        EXPECT_EQ(ChartFormatRefusal(format, page), "");
        EXPECT_TRUE(made) << reason;
        // Takes at most five bytes, so a shorter result fails the comparison instead of being read
        // past its end.
        const std::string start(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 5));
        EXPECT_EQ(start, format == chart::ExportFormat::Svg ? "<?xml" : "%PDF-");
#endif
    }
}

}  // namespace
}  // namespace qmr::cli
