// SPDX-License-Identifier: GPL-3.0-or-later
// The QPainter surface: the table of drawing cases on its image (offscreen
// platform), and the image's size.
#include "chart/qt/PainterSurface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

#include "SurfaceCases.h"
#include "chart/LabelPlacer.h"
#include "qt/ImageCompare.h"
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

// How many pixels of a colour lie in one column (x) or one row (y) of the image.
int InColumn(const QImage& image, int x, Rgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += Rgb(image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

int OfColour(const QImage& image, Rgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += Rgb(image.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
}

// Drawn at a device pixel ratio of 2, the same logical drawing covers the
// same logical places with twice the pixels each way: finer, not larger.
TEST(PainterSurface, ADevicePixelRatioDrawsFinerAtTheSameLogicalPlaces) {
    const auto draw = [](ChartSurface& s) {
        s.SetLineColour(0x00C000);
        s.SetLineWidth(2);
        s.MoveTo({10, 20});
        s.LineTo({90, 20});
        s.FillPolygon({{20.25, 40.25}, {60.75, 40.25}, {60.75, 50.75}, {20.25, 50.75}}, 0x804040);
        s.SetLineColour(kBlack);
        s.Text({10, 60}, "KSYR");
    };
    PainterSurface one(100, 80), two(100, 80, false, 2.0);
    EXPECT_EQ(two.DevicePixelRatio(), 2.0);
    EXPECT_EQ(two.Image().size(), QSize(200, 160));
    EXPECT_EQ(two.Size().Width, 100);
    EXPECT_EQ(two.Size().Height, 80);
    draw(one);
    draw(two);
    // The classic line: 2 logical pixels thick, so 4 device pixels at 2.
    EXPECT_EQ(InColumn(one.Image(), 50, 0x00C000), 2);
    EXPECT_EQ(InColumn(two.Image(), 100, 0x00C000), 4);
    EXPECT_EQ(Rgb(two.Image().pixel(100, 39) & 0xFFFFFF), 0x00C000u);
    // The shape's fractional edges land on device pixels: 40.5 x 10.5 logical
    // pixels is 81 x 21 device pixels, where one pixel a side could only give 40 x 10 or so.
    EXPECT_EQ(OfColour(two.Image(), 0x804040), 81 * 21);
    EXPECT_NEAR(OfColour(one.Image(), 0x804040), 41 * 11, 41 + 11);
    // Text is laid out at the finer size: about four times the ink.
    const int inkOne = OfColour(one.Image(), kBlack), inkTwo = OfColour(two.Image(), kBlack);
    EXPECT_GT(inkOne, 20);
    EXPECT_GT(inkTwo, 3 * inkOne);
    EXPECT_LT(inkTwo, 5 * inkOne);

    // A resize keeps the ratio; ratios beyond 1..16 are held to it.
    two.Resize(30, 20);
    EXPECT_EQ(two.Image().size(), QSize(60, 40));
    PainterSurface low(10, 10, false, 0.25), high(10, 10, false, 1e9), none(10, 10, false, std::nan(""));
    EXPECT_EQ(low.Image().size(), QSize(10, 10));
    EXPECT_EQ(high.Image().size(), QSize(160, 160));
    EXPECT_EQ(none.Image().size(), QSize(10, 10));
}

// Smoothing can be turned on and off between drawings; the classic text's
// stamps are kept apart for each, so the unsmoothed chart stays as it was.
TEST(PainterSurface, SmoothingIsTurnedOnAndOffBetweenDrawings) {
    const auto draw = [](ChartSurface& s) {
        s.SetLineColour(kBlack);
        s.Text({5, 5}, "GATE 12");
        s.FillPolygon({{10, 30}, {70, 36}, {10, 44}}, 0x0000FF);
    };
    PainterSurface plain(80, 50), smooth(80, 50, true), toggled(80, 50);
    draw(plain);
    draw(smooth);
    toggled.SetAntialiasing(true);
    draw(toggled);
    EXPECT_EQ(toggled.Image(), smooth.Image());
    EXPECT_NE(toggled.Image(), plain.Image());
    toggled.SetAntialiasing(false);
    toggled.Clear();
    draw(toggled);
    EXPECT_EQ(toggled.Image(), plain.Image());
    // Unsmoothed shapes have only their own colour and white.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x) {
            const Rgb c = Rgb(plain.Image().pixel(x, y) & 0xFFFFFF);
            EXPECT_TRUE(c == kWhite || c == kBlack || c == 0x0000FF) << x << "," << y;
        }
}

// How much of the picture is drawn over: the darkening of its red channel, in whole pixels.
double Ink(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += (255 - qRed(image.pixel(x, y))) / double(255 - 0x60);
    return ink;
}

// A wide smoothed line with round joins and ends is drawn into the image in
// pieces; it covers what QPainter's own stroke of it covers, turns, hairpins,
// near-straight corners and ends beyond the picture alike.
TEST(PainterSurface, AWideRoundLineCoversWhatQPaintersStrokeCovers) {
    const std::vector<std::vector<PointF>> lines = {
        {{10, 10}, {60, 15}, {20, 50}},                       // a sharp turn
        {{70, 10}, {110, 50}, {72, 14}},                      // a hairpin
        {{10, 70}, {40, 70.4}, {70, 71.2}, {110, 72}},        // corners that barely turn
        {{-40, 90}, {30, 110}, {60, 85}, {90, 110}, {200, 95}},  // a zigzag leaving the picture
    };
    for (const double ratio : {1.0, 2.0})
        for (const double width : {3.0, 7.5, 16.0}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", width " << width);
            PainterSurface pieces(120, 120, true, ratio);
            QImage stroked(pieces.Image().size(), QImage::Format_RGB32);
            stroked.setDevicePixelRatio(ratio);
            stroked.fill(Qt::white);
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(QColor(0x60, 0x60, 0x60));
            pen.setWidthF(width);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            for (const std::vector<PointF>& line : lines) {
                pieces.StrokePolyline(line, {0x606060, width});
                QPolygonF polyline;
                for (const PointF& p : line) polyline.append(QPointF(p.X, p.Y));
                painter.drawPolyline(polyline);
            }
            painter.end();
            const test::ImageDifference d = test::CompareImages(pieces.Image(), stroked, 48);
            EXPECT_TRUE(d.SameSize);
            EXPECT_LT(d.Fraction(), 0.001) << d.Mismatched << " pixels";
            EXPECT_NEAR(Ink(pieces.Image()), Ink(stroked), 0.01 * Ink(stroked)) << "the area covered";
        }
}

// Lines and rectangles far off or beyond any width a chart draws go in
// whole, without fault.
TEST(PainterSurface, SmoothedLinesAndRectanglesOfHostileSizesDrawWithoutFault) {
    PainterSurface s(60, 40, true, 2.0);
    s.StrokePolyline({{-3e9, 20}, {1e-3, 20.001}, {3e9, 20}}, {0x606060, 1e7});  // wider than the picture
    EXPECT_EQ(Rgb(s.Image().pixel(60, 40) & 0xFFFFFF), 0x606060u);
    s.Clear();
    s.StrokePolyline({{-1e300, 5e299}, {1e300, 5e299}, {0, 1e300}}, {0x606060, 5000});  // far below
    s.FillPolygon({{-4e9, -4e9}, {4e9, -4e9}, {4e9, -3e9}, {-4e9, -3e9}}, 0x606060);   // far above
    s.FillPolygon({{10, 10}, {50, 10}, {50, 1e12}, {10, 1e12}}, 0x303030);             // a band down and away
    EXPECT_EQ(Rgb(s.Image().pixel(60, 70) & 0xFFFFFF), 0x303030u);
    EXPECT_EQ(Rgb(s.Image().pixel(4, 4) & 0xFFFFFF), kWhite);
}

// A smoothed rectangle, turned or not, is drawn into the image as a line of
// its width; it covers what QPainter's fill of the polygon covers. A shape
// that is not a rectangle is filled as a polygon.
TEST(PainterSurface, ASmoothedRectangleCoversWhatQPaintersPolygonCovers) {
    const auto turned = [](PointF centre, double length, double width, double angleDeg) {
        const Quad q = BoxQuad(centre, length, width, angleDeg);
        return std::vector<PointF>(q.Corners.begin(), q.Corners.end());
    };
    const std::vector<std::vector<PointF>> shapes = {
        turned({60, 30}, 90, 12.5, 17),             // a runway's band
        turned({30, 80}, 8, 30, -62),               // taller than long
        turned({100, 100}, 400, 20, 45),            // far beyond the picture
        turned({20, 20}, 20, 9, 0),                 // square to the pixels
        {{70, 60}, {110, 66}, {112, 80}, {72, 74}},  // a parallelogram
    };
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        PainterSurface lines(120, 120, true, ratio);
        QImage filled(lines.Image().size(), QImage::Format_RGB32);
        filled.setDevicePixelRatio(ratio);
        filled.fill(Qt::white);
        QPainter painter(&filled);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x60, 0x60, 0x60));
        for (const std::vector<PointF>& shape : shapes) {
            lines.FillPolygon(shape, 0x606060);
            QPolygonF polygon;
            for (const PointF& p : shape) polygon.append(QPointF(p.X, p.Y));
            painter.drawPolygon(polygon);
        }
        painter.end();
        const test::ImageDifference d = test::CompareImages(lines.Image(), filled, 48);
        EXPECT_TRUE(d.SameSize);
        EXPECT_LT(d.Fraction(), 0.002) << d.Mismatched << " pixels";
        EXPECT_NEAR(Ink(lines.Image()), Ink(filled), 0.005 * Ink(filled)) << "the area covered";
    }
}

}  // namespace

std::unique_ptr<test::PixelSurface> test::MakePixelSurface(int width, int height) {
    return std::make_unique<PainterPixels>(width, height);
}

}  // namespace qmr::chart
