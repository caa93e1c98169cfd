// SPDX-License-Identifier: GPL-3.0-or-later
// The QPainter surface: the table of drawing cases on its image (offscreen
// platform), and the image's size.
#include "chart/qt/PainterSurface.h"

#include <gtest/gtest.h>

#include <memory>

#include "SurfaceCases.h"
#include "chart/qt/OffscreenGui.h"

namespace qmr::chart {
namespace {

// One offscreen application for the whole test program.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override { gui_ = std::make_unique<OffscreenGui>(); }
    void TearDown() override { gui_.reset(); }

private:
    std::unique_ptr<OffscreenGui> gui_;
};
testing::Environment* const kGui = testing::AddGlobalTestEnvironment(new GuiEnvironment);

class PainterPixels : public test::PixelSurface {
public:
    PainterPixels(int width, int height) : surface_(width, height) {}
    ChartSurface& Surface() override { return surface_; }
    int Width() const override { return surface_.Image().width(); }
    int Height() const override { return surface_.Image().height(); }
    Rgb At(int x, int y) const override { return Rgb(surface_.Image().pixel(x, y) & 0xFFFFFF); }

private:
    PainterSurface surface_;
};

int CountWhite(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == kWhite;
    return n;
}

TEST(PainterSurface, ImageHasTheClientSizeAndResizesToWhite) {
    PainterSurface s(40, 30);
    EXPECT_EQ(s.Image().size(), QSize(40, 30));
    s.SetLineColour(0xFF0000);
    s.SetLineWidth(3);
    s.MoveTo({0, 10});
    s.LineTo({39, 10});
    s.Resize(60, 20);
    EXPECT_EQ(s.Image().size(), QSize(60, 20));
    EXPECT_EQ(CountWhite(s.Image()), 60 * 20);
    EXPECT_EQ(s.Pen().LineWidth, 3);  // the drawing state stays
    s.Resize(0, -5);
    EXPECT_EQ(s.Image().size(), QSize(1, 1));
}

}  // namespace

std::unique_ptr<test::PixelSurface> test::MakePixelSurface(int width, int height) {
    return std::make_unique<PainterPixels>(width, height);
}

}  // namespace qmr::chart
