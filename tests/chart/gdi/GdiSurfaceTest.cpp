// SPDX-License-Identifier: GPL-3.0-or-later
// The GDI surface: the table of drawing cases on its bitmap, the bitmap's
// size, the copy a window's paint takes of it, and the picture saved as a
// PNG file and read back.
#include "chart/gdi/GdiSurface.h"

#include <gtest/gtest.h>

#include <memory>

#include "../../TempFolder.h"
#include "../SurfaceCases.h"
#include "../png/PngRead.h"
#include "chart/png/PngFile.h"

namespace qmr::chart {
namespace {

class GdiPixels : public test::PixelSurface {
public:
    GdiPixels(int width, int height) : surface_(width, height) {}
    ChartSurface& Surface() override { return surface_; }
    int Width() const override { return surface_.Width(); }
    int Height() const override { return surface_.Height(); }
    Rgb At(int x, int y) const override { return surface_.Pixel(x, y); }

private:
    GdiSurface surface_;
};

// Something of every primitive, in several colours.
void DrawScene(ChartSurface& s) {
    s.SetLineColour(0x00C000);
    s.SetLineWidth(2);
    s.MoveTo({5, 5});
    s.LineTo({70, 40});
    s.SetLineColour(0x0000C0);
    s.SetLineWidth(1);
    s.SetLineStyle(LineStyle::Dashed);
    s.Ellipse({10, 10}, {60, 45});
    s.SetLineStyle(LineStyle::Solid);
    s.SetFillColour(0x804040);
    s.SetFillStyle(FillStyle::Solid);
    s.Ellipse({40, 5}, {55, 20});
    s.SetLineColour(0xFF00FF);
    s.Arc({0, 0}, {79, 49}, {79, 0}, {0, 49});
    s.SetLineColour(kBlack);
    s.Text({12, 30}, "KSYR 28");
}

TEST(GdiSurface, BitmapHasTheClientSizeAndResizesToWhite) {
    GdiSurface s(40, 30);
    ASSERT_TRUE(s.Ready());
    EXPECT_EQ(s.Width(), 40);
    EXPECT_EQ(s.Height(), 30);
    EXPECT_EQ(s.Pixels().size(), 40u * 30u);
    s.SetLineColour(0xFF0000);
    s.SetLineWidth(3);
    s.MoveTo({0, 10});
    s.LineTo({39, 10});
    EXPECT_EQ(s.Pixel(20, 10), 0xFF0000u);
    EXPECT_EQ(s.Pixel(-1, 10), kWhite);  // outside
    s.Resize(60, 20);
    EXPECT_EQ(s.Width(), 60);
    EXPECT_EQ(s.Height(), 20);
    EXPECT_EQ(s.Pixels(), std::vector<Rgb>(60 * 20, kWhite));
    EXPECT_EQ(s.Pen().LineWidth, 3);  // the drawing state stays
    s.Resize(0, -5);
    EXPECT_EQ(s.Width(), 1);
    EXPECT_EQ(s.Height(), 1);
}

TEST(GdiSurface, ABitmapBeyondTheLimitIsRefusedAndNothingIsDrawn) {
    GdiSurface s(100000, 100000);  // 40 GB
    EXPECT_FALSE(s.Ready());
    EXPECT_EQ(s.Width(), 0);
    EXPECT_TRUE(s.Pixels().empty());
    s.Clear();
    DrawScene(s);
    EXPECT_EQ(s.Pixel(0, 0), kWhite);
    s.Resize(20, 10);  // a size that can be made makes it ready again
    EXPECT_TRUE(s.Ready());
    EXPECT_EQ(s.Pixels(), std::vector<Rgb>(20 * 10, kWhite));
}

// What WM_PAINT does: BitBlt from the surface's DC into the window's.
TEST(GdiSurface, BitBltCopiesThePicture) {
    GdiSurface s(80, 50);
    DrawScene(s);
    GdiSurface window(80, 50);
    ASSERT_TRUE(BitBlt(window.Dc(), 0, 0, 80, 50, s.Dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(window.Pixels(), s.Pixels());
    size_t drawn = 0;
    for (const Rgb p : s.Pixels()) drawn += p != kWhite;
    EXPECT_GT(drawn, 200u);
}

TEST(GdiSurface, SavedAsPngItReadsBackPixelForPixel) {
    GdiSurface s(80, 50);
    DrawScene(s);
    qmr::test::TempFolder folder;
    const auto path = folder.Path() / "chart.png";
    std::string reason;
    ASSERT_TRUE(WritePngFile(path, PngFromRgb(80, 50, s.Pixels()), reason)) << reason;
    const test::ReadPng png = test::ReadPngBytes(qmr::test::ReadBytes(path));
    ASSERT_EQ(png.Error, "");
    ASSERT_EQ(png.Width, 80u);
    ASSERT_EQ(png.Height, 50u);
    ASSERT_EQ(png.Channels, 3);
    std::vector<Rgb> read;
    for (size_t i = 0; i + 2 < png.Pixels.size(); i += 3)
        read.push_back(Rgb(png.Pixels[i]) << 16 | Rgb(png.Pixels[i + 1]) << 8 | png.Pixels[i + 2]);
    EXPECT_EQ(read, s.Pixels());
}

}  // namespace

std::unique_ptr<test::PixelSurface> test::MakePixelSurface(int width, int height) {
    return std::make_unique<GdiPixels>(width, height);
}

}  // namespace qmr::chart
