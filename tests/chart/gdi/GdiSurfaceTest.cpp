// SPDX-License-Identifier: GPL-3.0-or-later
// The GDI surface: the table of drawing cases on its bitmap, the bitmap's
// size, the copy a window's paint takes of it, and the picture saved as a
// PNG file and read back.
#include "chart/gdi/GdiSurface.h"

#include <gtest/gtest.h>

#include <cmath>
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

int InColumn(const GdiSurface& s, int x, Rgb colour) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y) n += s.Pixel(x, y) == colour;
    return n;
}

int OfColour(const GdiSurface& s, Rgb colour) {
    int n = 0;
    for (const Rgb p : s.Pixels()) n += p == colour;
    return n;
}

// Drawn at a device pixel ratio of 2, the same logical drawing covers the
// same logical places with twice the pixels each way: finer, not larger.
TEST(GdiSurface, ADevicePixelRatioDrawsFinerAtTheSameLogicalPlaces) {
    const auto draw = [](ChartSurface& s) {
        s.SetLineColour(0x00C000);
        s.SetLineWidth(2);
        s.MoveTo({10, 20});
        s.LineTo({90, 20});
        s.FillPolygon({{20.25, 40.25}, {60.75, 40.25}, {60.75, 50.75}, {20.25, 50.75}}, 0x804040);
        s.SetFillColour(0x0000C0);
        s.SetFillStyle(FillStyle::Solid);
        s.SetLineColour(0x0000C0);
        s.SetLineWidth(1);
        s.Ellipse({70, 40}, {80, 50});
        s.SetLineColour(kBlack);
        s.Text({10, 60}, "KSYR");
        s.TurnedText({50, 70}, 0, "KSYR", TextStyle{10, true}, 0xC00000);
    };
    GdiSurface one(100, 80), two(100, 80, false, 2.0);
    EXPECT_EQ(two.DevicePixelRatio(), 2.0);
    EXPECT_EQ(two.Width(), 200);
    EXPECT_EQ(two.Height(), 160);
    EXPECT_EQ(two.Size().Width, 100);
    EXPECT_EQ(two.Size().Height, 80);
    draw(one);
    draw(two);
    // The classic line: 2 logical pixels thick, so 4 device pixels at 2.
    EXPECT_EQ(InColumn(one, 50, 0x00C000), 2);
    EXPECT_EQ(InColumn(two, 100, 0x00C000), 4);
    EXPECT_EQ(two.Pixel(100, 39), 0x00C000u);
    // The shape's fractional edges land on device pixels: 40.5 x 10.5
    // logical pixels is 81 x 21 device pixels.
    EXPECT_EQ(OfColour(two, 0x804040), 81 * 21);
    EXPECT_NEAR(OfColour(one, 0x804040), 41 * 11, 41 + 11);
    // The filled circle and both texts: about four times the pixels.
    for (const Rgb colour : {Rgb(0x0000C0), kBlack, Rgb(0xC00000)}) {
        const int inOne = OfColour(one, colour), inTwo = OfColour(two, colour);
        EXPECT_GT(inOne, 20) << colour;
        EXPECT_GT(inTwo, 3 * inOne) << colour;
        EXPECT_LT(inTwo, 5 * inOne) << colour;
    }
    // Text is measured in logical pixels whatever the ratio.
    EXPECT_NEAR(two.MeasureText("KSYR", {10, true}).Width, one.MeasureText("KSYR", {10, true}).Width, 1.0);

    // A resize keeps the ratio; ratios beyond 1..16 are held to it; a bitmap
    // of a device size has a logical size with fractions.
    two.Resize(30, 20);
    EXPECT_EQ(two.Width(), 60);
    EXPECT_EQ(two.Height(), 40);
    GdiSurface low(10, 10, false, 0.25), high(10, 10, false, 1e9), none(10, 10, false, std::nan(""));
    EXPECT_EQ(low.Width(), 10);
    EXPECT_EQ(high.Width(), 160);
    EXPECT_EQ(none.Width(), 10);
    two.ResizeDevice(301, 200, 2.0);
    EXPECT_EQ(two.Width(), 301);
    EXPECT_DOUBLE_EQ(two.Size().Width, 150.5);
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
