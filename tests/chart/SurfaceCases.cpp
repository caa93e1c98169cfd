// SPDX-License-Identifier: GPL-3.0-or-later
// The table of drawing cases, and the test that runs each on the program's
// surface. Where the surfaces may legitimately differ by a pixel (the ink
// of a font, a slanted line's steps, where dashes fall on a curve) a case
// counts a range; everywhere else it counts exactly.
#include "SurfaceCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "chart/AircraftLayer.h"
#include "chart/ChartLayers.h"
#include "chart/RedrawChart.h"
#include "chart/RedrawDiagram.h"

namespace qmr::chart::test {
namespace {

// The cases use these as coordinates and step inwards from them (`kHigh - 10`, `kLow + 10`); a
// step outwards would overflow a signed int, which is undefined.
constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();

// Both corners belong to the rectangle. It is clipped to the surface, so a count may reach past
// the picture, as a 3 x 3 one at the edge does; the pixels outside count as not having the colour.
// A rectangle wholly outside gives 0, which satisfies a count of none but not one that wants its
// full area.
int CountColour(const PixelSurface& s, const Count& c) {
    int n = 0;
    for (int y = std::max(c.Y0, 0); y <= std::min(c.Y1, s.Height() - 1); ++y)
        for (int x = std::max(c.X0, 0); x <= std::min(c.X1, s.Width() - 1); ++x) n += s.At(x, y) == c.Colour;
    return n;
}

// The rectangle around a failed count, for the message: '#' the colour, '.' white, 'o' any other.
std::string Picture(const PixelSurface& s, const Count& c) {
    std::ostringstream out;
    // Two pixels of surroundings show whether a shape is merely shifted. The cut to 120 columns
    // and 40 rows, measured from the left and top, keeps the message readable when the count spans
    // the whole picture.
    const int x0 = std::max(c.X0 - 2, 0), x1 = std::min({c.X1 + 2, s.Width() - 1, x0 + 119});
    const int y0 = std::max(c.Y0 - 2, 0), y1 = std::min({c.Y1 + 2, s.Height() - 1, y0 + 39});
    out << "x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1 << ":\n";
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb p = s.At(x, y);
            // The counted colour is tested before white, so a count of white pixels shows them as
            // '#' and the stray ones stand out.
            out << (p == c.Colour ? '#' : p == kWhite ? '.' : 'o');
        }
        out << '\n';
    }
    return out.str();
}

// The corners are inclusive, hence the + 1: x 10..90 on one row is 81 pixels, not 80.
int Area(int x0, int y0, int x1, int y1) { return (x1 - x0 + 1) * (y1 - y0 + 1); }

// Minimum and maximum are both the full area, so a single pixel of another colour fails the count.
// The rectangle must lie inside the picture, because clipped pixels can't be counted, and its
// corners must be in ascending order.
Count All(std::string what, int x0, int y0, int x1, int y1, Rgb colour) {
    return {std::move(what), x0, y0, x1, y1, colour, Area(x0, y0, x1, y1), Area(x0, y0, x1, y1)};
}
// Speaks of this one colour alone: pixels of any other colour in the rectangle pass. Where nothing
// at all may be drawn, the cases ask for All in white instead.
Count NoneOf(std::string what, int x0, int y0, int x1, int y1, Rgb colour) {
    return {std::move(what), x0, y0, x1, y1, colour, 0, 0};
}
Count At(std::string what, int x, int y, Rgb colour) { return All(std::move(what), x, y, x, y, colour); }
// Somewhere in the 3 x 3 pixels around (x, y), or nowhere there.
Count Near(std::string what, int x, int y, Rgb colour) { return {std::move(what), x - 1, y - 1, x + 1, y + 1, colour, 1, 9}; }
// Stricter than it sounds: the whole 3 x 3 block must be free of the colour, so the point has to
// be chosen at least two pixels from the nearest ink.
Count NotNear(std::string what, int x, int y, Rgb colour) { return NoneOf(std::move(what), x - 1, y - 1, x + 1, y + 1, colour); }

// Runs along row y, from x = first on: `on` pixels drawn, `off` left out,
// up to `last`; the last run is cut there. With a `lag`, each run may start
// up to that many pixels later: only what such runs share is counted.
void DashRuns(std::vector<Count>& expect, int y, int first, int last, int on, int off, Rgb colour, int lag = 0) {
    // With last 199, 18 on and 6 off, the runs start at 0, 24, ... 192 and the last is cut to
    // 192..199. With lag 4 the first run may cover anything from 0..17 to 4..21, so 4..17 is
    // surely drawn and 22..23 surely empty. This needs `off` greater than `lag`, and a last run of
    // at least `lag` pixels; otherwise the rectangle turns inside out and its area is no longer a
    // count that can be met.
    for (int x = first; x <= last; x += on + off) {
        expect.push_back(
            All("dash at x " + std::to_string(x), x + lag, y, std::min(x + on - 1, last), y, colour));
        // No gap is expected once its first certain pixel lies beyond `last`: for the run at 192
        // that would be 210, past 199.
        if (x + on + lag <= last)
            expect.push_back(NoneOf("gap at x " + std::to_string(x + on), x + on + lag, y,
                                    std::min(x + on + off - 1, last), y, colour));
    }
}

// The point of parameter t (degrees) on the ellipse (cx + rx cos t, cy - ry sin t).
std::pair<int, int> OnEllipse(double cx, double cy, double rx, double ry, double tDeg) {
    // The sine is subtracted because y grows downwards in the picture, so a growing t runs
    // counter-clockwise as seen: for centre (110, 60) and radii 100 and 50, t = 90 gives (110,
    // 10), the top. Rounding can put the point a pixel off the drawn curve, which is why the
    // callers look at 3 x 3 pixels.
    const double t = tDeg * 3.14159265358979 / 180;
    return {int(std::lround(cx + rx * std::cos(t))), int(std::lround(cy - ry * std::sin(t)))};
}

// Written 0xRRGGBB. Colours are compared exactly, so a surface that swapped the red and blue
// channels would turn kRed into kBlue and fail.
constexpr Rgb kRed = 0xFF0000, kBlue = 0x0000FF, kNavy = 0x000080, kRose = 0x804040, kMagenta = 0xFF00FF;

// A case is a name, the picture's width and height, the drawing, the counts made after the whole
// drawing is done, and optionally a check of the surface's state. Since counting comes last, a
// later shape may cover an earlier one, and the counts describe what is left. The names become
// test names, so they must be unique and hold letters and digits only.
std::vector<DrawingCase> MakeCases() {
    std::vector<DrawingCase> cases;

    cases.push_back({"ClearPaintsWhiteAndKeepsTheState", 40, 30,
                     [](ChartSurface& s) {
                         s.SetLineColour(kRed);
                         s.MoveTo({5, 5});
                         s.LineTo({35, 5});
                         s.Clear();
                     },
                     {All("everything", 0, 0, 39, 29, kWhite)},
                     [](const ChartSurface& s) {
                         // The line left the position at (35, 5), so (0, 0) shows that Clear moves
                         // it back, while the pen's colour outlives the clearing.
                         EXPECT_EQ(s.Position(), (PixelPoint{0, 0}));
                         EXPECT_EQ(s.Pen().LineColour, kRed);
                     }});

    cases.push_back({"ThinLineCoversBothEnds", 100, 100,
                     [](ChartSurface& s) {
                         // The end point's pixel is part of the line, so x 10..90 gives 81 pixels.
                         // GDI's own LineTo stops one pixel short of the end.
                         s.SetLineColour(kChartGreen);
                         s.SetLineWidth(1);
                         s.MoveTo({10, 20});
                         s.LineTo({90, 20});
                     },
                     {All("the line", 10, 20, 90, 20, kChartGreen), NoneOf("before it", 0, 20, 9, 20, kChartGreen),
                      NoneOf("after it", 91, 20, 99, 20, kChartGreen), NoneOf("above", 0, 19, 99, 19, kChartGreen),
                      NoneOf("below", 0, 21, 99, 21, kChartGreen)},
                     [](const ChartSurface& s) { EXPECT_EQ(s.Position(), (PixelPoint{90, 20})); }});

    {
        DrawingCase c{"SlantedThinLines", 60, 50,
                      [](ChartSurface& s) {
                          s.SetLineColour(kBlue);
                          s.MoveTo({20, 5});
                          s.LineTo({30, 15});
                          s.MoveTo({10, 30});
                          s.LineTo({50, 40});
                      },
                      {}};
        // At exactly 45 degrees each step moves one column and one row, so there is no rounding to
        // differ over and the pixels can be named one by one.
        for (int i = 0; i <= 10; ++i) c.Expect.push_back(At("diagonal step " + std::to_string(i), 20 + i, 5 + i, kBlue));
        // The eleven pixels were found above; a total of exactly 11 in the box shows that there
        // are no others beside them.
        c.Expect.push_back({"the diagonal alone", 20, 5, 30, 15, kBlue, 11, 11});
        // One pixel a column; which row a step takes may differ between rasterisers.
        c.Expect.push_back(At("shallow start", 10, 30, kBlue));
        c.Expect.push_back(At("shallow end", 50, 40, kBlue));
        // The columns 10..50 need 41 pixels at one each. The 4 spare ones allow a rasteriser to
        // double a pixel at some of the ten steps down.
        c.Expect.push_back({"the shallow line", 10, 30, 50, 40, kBlue, 41, 45});
        cases.push_back(c);
    }

    // Square caps: half the width past each end (the odd pixel after the end).
    cases.push_back({"WideLineHasSquareCaps", 100, 100,
                     [](ChartSurface& s) {
                         s.SetLineColour(kChartGreen);
                         // An even width w around coordinate p covers p - w/2 to p + w/2 - 1: here
                         // the columns 48..51. Lengthwise the caps add two pixels before 40 and
                         // reach 90 + 2 - 1, giving the rows 38..91.
                         s.SetLineWidth(4);
                         s.MoveTo({50, 40});
                         s.LineTo({50, 90});
                     },
                     {All("the line", 48, 38, 51, 91, kChartGreen), NoneOf("left of it", 47, 0, 47, 99, kChartGreen),
                      NoneOf("right of it", 52, 0, 52, 99, kChartGreen),
                      NoneOf("above it", 0, 37, 99, 37, kChartGreen), NoneOf("below it", 0, 92, 99, 92, kChartGreen)}});

    {
        // GDI's wide pens step differently from QPainter's on a slant (under
        // Wine a pixel fatter and a row lower): each column is counted
        // around where the line passes, and nothing farther off.
        DrawingCase c{"SlantedWideLineStaysOnItsCourse", 60, 40,
                      [](ChartSurface& s) {
                          s.SetLineColour(kTaxiwayColour);
                          s.SetLineWidth(2);
                          s.MoveTo({5, 5});
                          s.LineTo({45, 25});
                      },
                      {}};
        // Three pixels at either end are left out, because the slanted caps lie there and change
        // how many rows a column has.
        for (int x = 8; x <= 42; x += 2) {
            const int y = 5 + (x - 5) / 2;  // where the line passes, to half a pixel
            const std::string at = "column " + std::to_string(x);
            c.Expect.push_back({at, x, y - 2, x, y + 2, kTaxiwayColour, 2, 5});
            c.Expect.push_back(NoneOf(at + " above", x, 0, x, y - 3, kTaxiwayColour));
            c.Expect.push_back(NoneOf(at + " below", x, y + 3, x, 39, kTaxiwayColour));
        }
        cases.push_back(c);
    }

    // Endpoints at the 32-bit limits: the visible part lies where the whole line would.
    cases.push_back({"LinesAtThe32BitLimits", 100, 100,
                     [](ChartSurface& s) {
                         s.SetLineColour(kBlue);
                         s.MoveTo({kLow, 70});
                         // The distance between the ends is 2^32 - 1, which doesn't fit 32 bits; a
                         // surface that subtracts the coordinates as int32_t would overflow and
                         // lose the line.
                         s.LineTo({kHigh, 70});
                         s.MoveTo({kLow, kLow});
                         s.LineTo({kLow, kHigh});  // entirely outside
                         s.MoveTo({kHigh, kLow});
                         // Along this line x + y is -1, so near the picture it passes (-1, 0) and
                         // (0, -1), just off the top left pixel. That is why exactly the row's 100
                         // pixels are expected in the whole picture.
                         s.LineTo({kLow, kHigh});  // through the corner far away
                     },
                     {All("the row", 0, 70, 99, 70, kBlue), {"nothing else", 0, 0, 99, 99, kBlue, 100, 100}}});

    {
        DrawingCase c{"DashedThinLineRuns", 200, 20,
                      [](ChartSurface& s) {
                          s.SetLineColour(kClassBColour);
                          s.SetLineStyle(LineStyle::Dashed);
                          s.MoveTo({0, 10});
                          s.LineTo({199, 10});
                      },
                      {NoneOf("above", 0, 9, 199, 9, kClassBColour), NoneOf("below", 0, 11, 199, 11, kClassBColour)}};
        // Eight full cycles of 24 pixels reach 191, so the last run is 192..199, eight pixels
        // long.
        DashRuns(c.Expect, 10, 0, 199, 18, 6, kClassBColour);  // the last run holds the end pixel
        cases.push_back(c);
    }

    {
        // Each dash has its own square caps: 36 + 2 drawn, 12 - 2 left out.
        DrawingCase c{"DashedWideLineRuns", 200, 20,
                      [](ChartSurface& s) {
                          s.SetLineColour(kClassBColour);
                          s.SetLineWidth(2);
                          s.SetLineStyle(LineStyle::Dashed);
                          s.MoveTo({10, 10});
                          s.LineTo({185, 10});
                      },
                      {NoneOf("above", 0, 8, 199, 8, kClassBColour), NoneOf("below", 0, 11, 199, 11, kClassBColour)}};
        // Width 2 covers the rows 9 and 10 and doubles the pattern to 36 on and 12 off. The caps
        // move the first dash's start from 10 to 9, so it runs 9..46 and the gap is 47..56. The
        // last dash starts at 153 and is cut at 185, where the closing cap's odd pixel falls.
        for (int y : {9, 10}) DashRuns(c.Expect, y, 9, 185, 38, 10, kClassBColour);
        cases.push_back(c);
    }

    {
        // From 100000 dash cycles to the left: the dashes fall where a line
        // from 0 puts them. QPainter starts its 1-pixel dashes again at the
        // picture's edge, so the Qt surface's fall 4 pixels later.
        DrawingCase c{"DashedLineFromFarAwayKeepsItsPhase", 200, 20,
                      [](ChartSurface& s) {
                          s.SetLineColour(kClassBColour);
                          s.SetLineStyle(LineStyle::Dashed);
                          // 2400000 is 100000 times the cycle of 18 + 6, so a dash starts exactly
                          // at x = 0. A surface that clips the line at the edge has to carry the
                          // phase over; the lag below leaves 4..17 as certain ink and 22..23 as a
                          // certain gap in the first cycle.
                          s.MoveTo({-2400000, 10});
                          s.LineTo({199, 10});
                      },
                      {}};
        DashRuns(c.Expect, 10, 0, 199, 18, 6, kClassBColour, /*lag=*/4);
        cases.push_back(c);
    }

    // The box's edges are part of it.
    cases.push_back({"EllipseInscribedInItsBox", 120, 80,
                     [](ChartSurface& s) {
                         s.SetLineColour(kRose);
                         // With a transparent fill the centre keeps the white of the background;
                         // the same box with a solid fill is the next case.
                         s.SetFillStyle(FillStyle::Transparent);
                         s.Ellipse({10, 10}, {110, 60});  // rx 50, ry 25, centre (60, 35)
                     },
                     {At("left", 10, 35, kRose), At("right", 110, 35, kRose), At("top", 60, 10, kRose),
                      At("bottom", 60, 60, kRose), At("centre", 60, 35, kWhite), At("box corner", 12, 12, kWhite),
                      NoneOf("left of the box", 0, 0, 9, 79, kRose), NoneOf("right of it", 111, 0, 119, 79, kRose),
                      NoneOf("above it", 0, 0, 119, 9, kRose), NoneOf("below it", 0, 61, 119, 79, kRose)}});

    cases.push_back({"FilledEllipseWithItsCornersEitherWay", 120, 80,
                     [](ChartSurface& s) {
                         s.SetLineColour(kNavy);
                         s.SetFillColour(kRose);
                         s.SetFillStyle(FillStyle::Solid);
                         // The corners come bottom right first. The outline and the fill must be
                         // the same as with the corners in ascending order, and the fill may not
                         // spill into the outline's columns 10 and 110.
                         s.Ellipse({110, 60}, {10, 10});
                     },
                     {At("centre", 60, 35, kRose), At("inside", 30, 35, kRose), At("left edge", 10, 35, kNavy),
                      At("right edge", 110, 35, kNavy), At("top edge", 60, 10, kNavy), At("box corner", 12, 12, kWhite),
                      NoneOf("fill left of the outline", 0, 0, 10, 79, kRose),
                      NoneOf("fill right of it", 110, 0, 119, 79, kRose)}});

    // A wide pen is centred on the box's ellipse, the odd pixel outside at the
    // left and top; the fill runs inside it.
    const struct {
        // An edge at e is covered from e - Width/2 to e + Width/2 - 1. Width 4 on the box 10..30
        // gives 8..11 at the left and 28..31 at the right, leaving 12..27 to the fill. The box is
        // square, so the same numbers serve for rows and columns.
        int Width, OuterFirst, OuterLast, FillFirst, FillLast;
    } widePens[] = {{2, 9, 30, 11, 28}, {4, 8, 31, 12, 27}};
    for (const auto& w : widePens) {
        // The drawing runs long after this loop and its array are gone, so the lambda copies the
        // width; a reference to `w` would dangle. The counts are worked out here and need no such
        // care.
        cases.push_back({"WidePenEllipse" + std::to_string(w.Width), 40, 40,
                         [width = w.Width](ChartSurface& s) {
                             s.SetLineColour(kNavy);
                             s.SetLineWidth(width);
                             s.SetFillColour(kRed);
                             s.SetFillStyle(FillStyle::Solid);
                             s.Ellipse({10, 10}, {30, 30});
                         },
                         {All("fill across the middle", w.FillFirst, 20, w.FillLast, 20, kRed),
                          All("outline at the left", w.OuterFirst, 20, w.FillFirst - 1, 20, kNavy),
                          All("outline at the right", w.FillLast + 1, 20, w.OuterLast, 20, kNavy),
                          All("outline at the top", 20, w.OuterFirst, 20, w.FillFirst - 1, kNavy),
                          All("nothing above", 0, 0, 39, w.OuterFirst - 1, kWhite),
                          All("nothing below", 0, w.OuterLast + 1, 39, 39, kWhite),
                          All("nothing left", 0, 0, w.OuterFirst - 1, 39, kWhite),
                          All("nothing right", w.OuterLast + 1, 0, 39, 39, kWhite)}});
    }

    cases.push_back({"EllipsesFarOutsideDrawNothing", 120, 80,
                     [](ChartSurface& s) {
                         s.SetFillColour(kRose);
                         s.SetFillStyle(FillStyle::Solid);
                         s.Ellipse({kHigh - 10, kHigh - 10}, {kHigh, kHigh});
                         s.Ellipse({kLow, kLow}, {kLow + 10, kLow + 10});
                         // Its rows 10..70 do cross the picture; only its right-hand end at -200
                         // keeps it out. A box wrapped around in 32-bit arithmetic would show up
                         // here.
                         s.Ellipse({kLow, 10}, {-200, 70});
                     },
                     {All("everything", 0, 0, 119, 79, kWhite)}});

    // Its edge is far away: the whole picture is inside.
    cases.push_back({"HugeCircleAroundThePictureFillsIt", 120, 80,
                     [](ChartSurface& s) {
                         s.SetFillColour(kRose);
                         s.SetFillStyle(FillStyle::Solid);
                         // The box is 2000000000 wide, which still fits an int32_t, and centred on
                         // (0, 0). No part of the outline comes near the picture, so the fill
                         // alone must colour it.
                         s.Ellipse({-1000000000, -1000000000}, {1000000000, 1000000000});
                     },
                     {All("everything", 0, 0, 119, 79, kRose)}});

    // A circle of radius 2^23 whose right-hand end is (100, 50): across the
    // picture its edge is the column x = 100 (it bends by 0.0002 pixels).
    constexpr int32_t kR = 1 << 23;
    // The box runs from 100 - 2^24 to 100, so the centre is at x = 100 - 2^23, y = 50. The edge
    // may sit in any of three columns, 99..101, and the minimum of 100 pixels is one for each row;
    // left and right of those columns the counts are exact.
    cases.push_back({"HugeCircleThroughThePicture", 200, 100,
                     [](ChartSurface& s) {
                         s.SetLineColour(kNavy);
                         s.SetFillColour(kRed);
                         s.SetFillStyle(FillStyle::Solid);
                         s.Ellipse({100 - 2 * kR, 50 - kR}, {100, 50 + kR});
                     },
                     {All("inside", 0, 0, 98, 99, kRed), All("outside", 102, 0, 199, 99, kWhite),
                      {"the edge in every row", 99, 0, 101, 99, kNavy, 100, 300}, Near("the end", 100, 50, kNavy)}});

    // Three quarters of 283 is about 212, since 18 of 24 pixels are on. The range 170..250 leaves
    // room for how dashes fall on the steps, yet a solid circle would exceed it.
    cases.push_back({"DashedCircle", 140, 140,
                     [](ChartSurface& s) {
                         s.SetLineColour(kClassBColour);
                         s.SetLineStyle(LineStyle::Dashed);
                         s.Ellipse({20, 20}, {120, 120});
                     },
                     // A solid one has about 283 pixels; three quarters of them are drawn.
                     {{"the dashes", 0, 0, 139, 139, kClassBColour, 170, 250},
                      NoneOf("inside", 40, 40, 100, 100, kClassBColour),
                      NoneOf("above the box", 0, 0, 139, 19, kClassBColour),
                      NoneOf("left of it", 0, 0, 19, 139, kClassBColour)}});

    // A box twice as wide as high, centre (110, 60), rx 100, ry 50. The rays
    // through the upper corners meet the ellipse at parameters 45 and 135.
    const auto wide = [](double t) { return OnEllipse(110, 60, 100, 50, t); };
    // Turns a parameter on the wide ellipse into a count around its point. It runs while the table
    // is built, so it may capture its surroundings by reference.
    const auto near = [&](const char* what, double t) { return Near(what, wide(t).first, wide(t).second, kMagenta); };
    const auto notNear = [&](const char* what, double t) {
        return NotNear(what, wide(t).first, wide(t).second, kMagenta);
    };
    cases.push_back({"ArcRunsCounterClockwiseBetweenTheRays", 220, 120,
                     [](ChartSurface& s) {
                         s.SetLineColour(kMagenta);
                         // After the box come a point on the start ray and one on the end ray,
                         // both seen from the centre (110, 60). The first ray rises 50 over 100,
                         // an angle of 26.6 degrees, but scaled by the radii that is 50/50 against
                         // 100/100, parameter 45. A surface that took the angle for the parameter
                         // would draw at 30 and fail.
                         s.Arc({10, 10}, {210, 110}, {210, 10}, {10, 10});
                     },
                     {near("the top, inside the arc", 90), near("just after the start", 50),
                      near("just before the end", 130), notNear("the bottom, outside", 270),
                      notNear("where the ray's own angle 26.6 would start", 30), notNear("past the end", 150),
                      notNear("the right-hand end", 0)}});
    cases.push_back({"ArcTheLongWayRound", 220, 120,
                     [](ChartSurface& s) {
                         s.SetLineColour(kMagenta);
                         // The same rays in the other order: from 135 counter-clockwise over the
                         // left-hand end, the bottom and the right-hand end to 45. Only the order
                         // of the two points selects this arc.
                         s.Arc({10, 10}, {210, 110}, {10, 10}, {210, 10});
                     },
                     {notNear("the top", 90), near("the bottom", 270), near("the right-hand end", 0),
                      near("the left-hand end", 180)}});
    cases.push_back({"ArcOfCoincidingRaysDrawsNothing", 220, 120,
                     [](ChartSurface& s) {
                         s.SetLineColour(kMagenta);
                         // From the centre, (210, 10) is (100, -50) away and (160, 35) is (50,
                         // -25): different points on one ray. Such an arc could also be read as
                         // the full ellipse, so the surface's answer, nothing, is pinned down
                         // here.
                         s.Arc({10, 10}, {210, 110}, {210, 10}, {160, 35});
                     },
                     {All("everything", 0, 0, 219, 119, kWhite)}});

    // The huge circle's arc from the ray through (100, 40) up to the top: in
    // the picture, the column x = 100 from y = 40 upwards.
    for (const bool dashed : {false, true}) {
        DrawingCase c{dashed ? "DashedArcOfAHugeCircle" : "ArcOfAHugeCircle", 200, 100,
                      [dashed](ChartSurface& s) {
                          s.SetLineColour(kMagenta);
                          if (dashed) s.SetLineStyle(LineStyle::Dashed);
                          // The end point lies straight above the centre, so the arc runs a
                          // quarter circle from y = 40 upwards and leaves the picture at the top.
                          // The start may be off by a pixel or so, which is why the empty part
                          // below begins at 42.
                          s.Arc({100 - 2 * kR, 50 - kR}, {100, 50 + kR}, {100, 40}, {100 - kR, 0});
                      },
                      {NoneOf("before the start", 0, 42, 199, 99, kMagenta),
                       NoneOf("left of the edge", 0, 0, 98, 99, kMagenta),
                       NoneOf("right of the edge", 102, 0, 199, 99, kMagenta)}};
        if (dashed) {
            // 18 drawn from the start, 6 left out, and on again.
            c.Expect.push_back({"the first dash", 99, 24, 101, 39, kMagenta, 16, 48});
            c.Expect.push_back(NoneOf("the first gap", 0, 18, 199, 21, kMagenta));
            c.Expect.push_back({"the second dash", 99, 0, 101, 15, kMagenta, 16, 48});
        } else {
            c.Expect.push_back({"every row up from the start", 99, 0, 101, 39, kMagenta, 40, 120});
        }
        cases.push_back(c);
    }

    // The font's ink differs between the systems' fonts: only where it lies is counted.
    cases.push_back({"TextInTheLineColourBelowAndRightOfItsTopLeft", 200, 60,
                     [](ChartSurface& s) {
                         // Pixels of exactly this colour are counted as ink. The lower bound only
                         // proves that text appeared; its place is proved by the empty bands to
                         // the left of x = 20 and above y = 20.
                         s.SetLineColour(kBlack);
                         s.Text({20, 20}, "Position: GATE A 12");
                     },
                     {{"ink", 20, 20, 199, 40, kBlack, 21, 180 * 21}, NoneOf("left of it", 0, 0, 19, 59, kBlack),
                      NoneOf("above it", 0, 0, 199, 19, kBlack)}});
    cases.push_back({"Windows1252TextAndFarPositions", 200, 60,
                     [](ChartSurface& s) {
                         s.SetLineColour(kBlack);
                         // The bytes 0xFC and 0x80 are not valid UTF-8 in this place, so the
                         // string has to be read as single-byte text.
                         s.Text({100, 30}, "Z\xFC" "rich \x80");
                         // Positions off the picture in the four directions, at the limits where
                         // adding the text's width or height would overflow. Ink that wrapped
                         // around to the left part or the top would break the two empty counts, as
                         // would ink from the empty string.
                         s.Text({kLow, 10}, "far");
                         s.Text({kHigh, 10}, "far");
                         s.Text({10, kLow}, "far");
                         s.Text({10, kHigh}, "far");
                         s.Text({-100000, 10}, "far");
                         s.Text({10, 10}, "");
                     },
                     {{"ink", 100, 30, 199, 59, kBlack, 6, 100 * 30}, NoneOf("nothing else", 0, 0, 99, 59, kBlack),
                      NoneOf("nor above it", 0, 0, 199, 29, kBlack)}});

    // The Diagram style's shapes, without smoothing (GDI has none for them).
    cases.push_back({"ClearTakesAColour", 30, 20, [](ChartSurface& s) { s.Clear(kNavy); },
                     {All("everything", 0, 0, 29, 19, kNavy)}});

    cases.push_back({"FilledPolygonCoversItsInside", 100, 80,
                     [](ChartSurface& s) {
                         // A band 60 long and 20 wide turned by 45 degrees about (50, 40).
                         const double c = std::sqrt(0.5);
                         // u runs along the band, down to the right, and v across it. The end u =
                         // 30 lies at about (71, 61), so the block around (69, 59) is just inside
                         // and the one from (76, 66) just beyond.
                         const auto at = [&](double u, double v) { return PointF{50 + u * c - v * c, 40 + u * c + v * c}; };
                         s.FillPolygon({at(-30, -10), at(30, -10), at(30, 10), at(-30, 10)}, kRose);
                         s.FillPolygon({{5, 5}, {15, 5}}, kRed);          // two corners: nothing
                         // Comparisons with NaN are false, so a test for coordinates outside a
                         // range lets it through; it has to be looked for on its own.
                         s.FillPolygon({{5, 5}, {15, 5}, {std::nan(""), 9}}, kRed);  // not a number: nothing
                     },
                     {All("its middle", 45, 35, 55, 45, kRose), All("along it", 68, 58, 70, 60, kRose),
                      NoneOf("beside it", 64, 30, 70, 36, kRose), NoneOf("beyond its end", 76, 66, 80, 70, kRose),
                      NoneOf("no red at all", 0, 0, 99, 79, kRed)}});

    // The style gives the colour, the width, whether the line is dashed and whether its ends are
    // round. The round join puts (44, 35) outside, as it is 6.4 pixels from the turn and the
    // radius is 5, though a square corner would cover it. The counts stay a pixel inside the
    // shapes' edges, where surfaces may round differently.
    cases.push_back({"PolylinesJoinRoundAndEndAsAsked", 120, 80,
                     [](ChartSurface& s) {
                         // An L of width 10 turning at (40, 40); its outer corner is round.
                         s.StrokePolyline({{10, 40}, {40, 40}, {40, 70}}, {kBlue, 10, false, true});
                         // Flat ends stop at the end points.
                         s.StrokePolyline({{70, 20}, {100, 20}}, {kRed, 8, false, false});
                         s.StrokePolyline({{70, 50}}, {kRed, 8});                // one point: nothing
                         s.StrokePolyline({{70, 60}, {100, 60}}, {kRed, 0});     // no width: nothing
                     },
                     {All("the arm", 15, 37, 35, 43, kBlue), All("the leg", 37, 45, 43, 65, kBlue),
                      All("inside the join", 40, 37, 42, 40, kBlue), At("not the square corner", 44, 35, kWhite),
                      Near("a round start", 7, 40, kBlue), NotNear("not beyond the round start", 3, 40, kBlue),
                      All("the flat line", 71, 17, 99, 23, kRed), NoneOf("no flat start cap", 64, 16, 67, 24, kRed),
                      NoneOf("no flat end cap", 103, 16, 106, 24, kRed), NoneOf("nothing else red", 60, 40, 119, 79, kRed)}});

    {
        // The pattern must run on through the middle point. With a lag of 1 the gap after the dash
        // from 72 is expected at 91..95, and a surface that began its dashes anew at 90 would draw
        // there.
        DrawingCase c{"DashedPolylinesKeepThePattern", 200, 30,
                      [](ChartSurface& s) { s.StrokePolyline({{0, 10}, {90, 10}, {199, 10}}, {kMagenta, 1, true, false}); },
                      {}};
        // 18 on and 6 off across the corner point at x 90, which lies in the
        // fourth dash; flat ends: the last pixel is 198.
        DashRuns(c.Expect, 10, 0, 198, 18, 6, kMagenta, 1);
        cases.push_back(std::move(c));
    }

    cases.push_back({"FilledEllipsesOfFractionalRadius", 80, 60,
                     [](ChartSurface& s) {
                         // The right-hand end is at 60.5 and the top at 19.5. The counts accept a
                         // pixel either way there but would notice a radius rounded to something
                         // much larger.
                         s.FillEllipse({40, 30}, 20.5, 10.5, kRose);
                         // One radius of zero is enough to draw nothing, even though the other is
                         // 3; a line one pixel wide would be found by the red count.
                         s.FillEllipse({5, 5}, 0, 3, kRed);  // no radius: nothing
                     },
                     {All("its middle", 25, 27, 55, 33, kRose), Near("its right end", 60, 30, kRose),
                      NotNear("past its right end", 63, 30, kRose), NotNear("past its top", 40, 18, kRose),
                      NotNear("its box's corner", 22, 22, kRose), NoneOf("no red", 0, 0, 79, 59, kRed)}});

    // The ink of turned text stays in the box MeasureText gives, turned.
    cases.push_back({"TurnedTextStaysInItsMeasuredBox", 200, 200,
                     [](ChartSurface& s) {
                         const TextStyle style{14, true};
                         const TextExtent e = s.MeasureText("RWY 28", style);
                         // The size depends on the system's font, so it is held to a range. These
                         // checks run inside the drawing, within the test's body, so a failure is
                         // reported for this case.
                         EXPECT_GT(e.Width, 30);
                         EXPECT_LT(e.Width, 90);
                         EXPECT_GT(e.Height, 12);
                         EXPECT_LT(e.Height, 24);
                         EXPECT_GT(s.MeasureText("RWY 28 LONGER", style).Width, e.Width);
                         // The point given is the middle of the text: the ink is looked for 40
                         // pixels to either side of (60, 40) and 12 above and below. For the text
                         // turned by -90 about (150, 120) the two distances change places.
                         s.TurnedText({60, 40}, 0, "RWY 28", style, kBlue);
                         s.TurnedText({150, 120}, -90, "RWY 28", style, kRed);
                         s.TurnedText({60, 150}, 30, "", style, kRed);
                     },
                     {{"level ink", 20, 28, 100, 52, kBlue, 60, 2000}, NoneOf("level, left", 0, 0, 18, 199, kBlue),
                      NoneOf("level, right", 102, 0, 199, 199, kBlue), NoneOf("level, below", 0, 54, 199, 199, kBlue),
                      {"upright ink", 138, 80, 162, 160, kRed, 60, 2000}, NoneOf("upright, left", 0, 60, 136, 199, kRed),
                      NoneOf("upright, right", 164, 0, 199, 199, kRed), NoneOf("upright, above", 120, 0, 199, 78, kRed),
                      NoneOf("upright, below", 120, 162, 199, 199, kRed)}});

    cases.push_back({"FarShapesDrawTheirVisiblePart", 120, 60,
                     [](ChartSurface& s) {
                         // The lower edge is at -1e9 + 1e9 + 55 = 55. Single precision has steps
                         // of 64 at this size and could not hold the 55. The ellipse paints the
                         // picture navy down to there, so it must come before the band and the
                         // line, which are drawn over it.
                         s.FillEllipse({60, -1e9}, 1e9 + 55, 1e9 + 55, kNavy);
                         s.FillPolygon({{-2e9, 10}, {2e9, 10}, {2e9, 20}, {-2e9, 20}}, kRose);
                         // The ends lie beyond what an int32_t holds, and converting such a double
                         // to an integer is undefined in C++; the line must be clipped while still
                         // in floating point.
                         s.StrokePolyline({{-3e9, 40}, {50, 40}, {3e9, 40}}, {kBlue, 4, false, false});
                         s.TurnedText({-1e12, 1e12}, 0, "far", {10, false}, kRed);
                         s.StrokePolyline({{1e300, -1e300}, {-1e300, -1e300}}, {kRed, 3});  // far above
                     },
                     {All("the band across", 0, 12, 119, 18, kRose), All("the line across", 0, 39, 119, 41, kBlue),
                      Near("the huge ellipse's edge", 60, 54, kNavy), NoneOf("red", 0, 0, 119, 59, kRed)}});

    // Values no airport holds: the layers and the aircraft draw them without fault.
    cases.push_back({"HostileValuesDrawWithoutFault", 280, 160, [](ChartSurface& s) {
                         // There are no counts for this case: it passes if the drawing returns
                         // without a crash or a failed check.
                         const double nan = std::numeric_limits<double>::quiet_NaN();
                         const double inf = std::numeric_limits<double>::infinity();
                         AirportEntry a;
                         a.Latitude = 40;
                         a.Longitude = -74;
                         a.TaxiPoints = {{0, nan, 0}, {0, inf, -inf}, {0, 40, -74}, {0, 1e308, -1e308}};
                         // The records carry their counts beside the vectors. Whoever adds an
                         // entry here must raise the count too, unless it is taken from size() as
                         // for the paths and the airspace points.
                         a.TaxiPointCount = 4;
                         a.Parkings = {{"P", nan, inf, 0}, {"Q", 40, -74, INT32_MAX}, {"R", -1e308, 1e308, INT32_MIN}};
                         a.ParkingCount = 3;
                         // Sixteen paths: the ordered pairs of the four points, including a point
                         // joined to itself, which has no length and no direction. Three of the
                         // four points hold NaN, infinite or huge coordinates.
                         for (int32_t from = 0; from < 4; ++from)
                             for (int32_t to = 0; to < 4; ++to) a.TaxiPaths.push_back({to % 3, from, to, "N"});
                         a.TaxiPathCount = int32_t(a.TaxiPaths.size());
                         RunwayRecord r;
                         r.PrimaryLat = nan;
                         r.SecondaryLon = inf;
                         RunwayRecord wide;
                         // The ends of this runway are sound and 0.02 degrees apart, so drawing is
                         // not given up early on account of its position and the extreme length,
                         // width and elevation get used.
                         wide.PrimaryLat = wide.SecondaryLat = 40;
                         wide.PrimaryLon = -74.01;
                         wide.SecondaryLon = -73.99;
                         wide.ElevationFt = INT32_MIN;
                         wide.LengthFt = INT32_MAX;
                         wide.WidthFt = INT32_MAX;
                         a.Runways = {r, wide};
                         a.RunwayCount = 2;
                         a.IlsList = {{"I", nan, inf, 32767, ""}, {"J", 40, -74, -32768, ""}};
                         a.IlsCount = 2;
                         AirspaceRecord b;
                         b.ClassName = kClassB;
                         b.Points = {{1, nan, inf, 0},      {0, 40, -74, 0},       {3, inf, nan, 0},
                                     {2, 0, 0, INT32_MIN},  {4, 1e308, 1e308, 0},  {1, 40, -74, 0},
                                     {2, 0, 0, INT32_MAX},  {5, -inf, inf, 0},     {3, 40.5, -74, 0}};
                         b.PointCount = int32_t(b.Points.size());
                         const std::vector<AirspaceRecord> airspaces = {b};
                         static const MagVarGrid grid{};
                         // The airport, the airspaces and the grid are named objects that outlive
                         // the loop, so the scene stays valid whether it copies them or refers to
                         // them.
                         const ChartScene scene{a, airspaces, 1, grid, LayerSwitches{}};
                         const AircraftMark aircraft{nan, inf, -32768};
                         for (int16_t zoom : {int16_t(1), int16_t(5), int16_t(12), int16_t(13), int16_t(20)}) {
                             ChartView view;
                             ResetWorldView(view);
                             // The view's window, 300 x 200, is larger than the 280 x 160 picture,
                             // so the layers also draw past its right and lower edges.
                             view.WindowWidthPx = 300;
                             view.WindowHeightPx = 200;
                             view.LinkOpen = -1;
                             CenterView(view, -74, 40);
                             // Zooming goes step by step, one call fewer than the number in the
                             // list: none for 1, nineteen for 20.
                             for (int i = 1; i < zoom; ++i) ZoomIn(view);
                             s.Clear();
                             RedrawChart(scene, view, s);
                             DrawOwnAircraft(aircraft, view, s);
                             // The diagram of the same values, smoothed and not.
                             for (const ChartStyle style : {ChartStyle::Diagram, ChartStyle::DiagramDark}) {
                                 s.SetAntialiasing(style == ChartStyle::Diagram);
                                 RedrawDiagram(scene, style, view, s);
                             }
                             // The next round starts with RedrawChart, which is to draw unsmoothed
                             // whichever style the list above ends with.
                             s.SetAntialiasing(false);
                         }
                     },
                     {}});
    return cases;
}

}  // namespace

// Built on the first call and kept until the program ends, so references to the cases stay valid
// and the order in which source files initialise their statics doesn't matter.
const std::vector<DrawingCase>& DrawingCases() {
    static const std::vector<DrawingCase> cases = MakeCases();
    return cases;
}

namespace {

class SurfaceDrawing : public testing::TestWithParam<DrawingCase> {};

TEST_P(SurfaceDrawing, Draws) {
    const DrawingCase& c = GetParam();
    // A new surface for each case: no pen, fill or position is carried from one to the next, and
    // cases can run alone or in any order.
    const std::unique_ptr<PixelSurface> surface = MakePixelSurface(c.Width, c.Height);
    // These stop the test instead of merely noting the failure. Counts are clipped to the surface,
    // so on one that is too small the counts of none could pass without having looked.
    ASSERT_EQ(surface->Width(), c.Width);
    ASSERT_EQ(surface->Height(), c.Height);
    c.Draw(surface->Surface());
    // A failed count doesn't end the loop, so one run shows all the mismatches of a case, each
    // with its own picture.
    for (const Count& count : c.Expect) {
        const int n = CountColour(*surface, count);
        // Both bounds are allowed values. In the message the stream goes back to decimal after the
        // colour; otherwise the bounds would be printed in hexadecimal.
        EXPECT_TRUE(n >= count.Min && n <= count.Max)
            << count.What << ": " << n << " pixels of " << std::hex << count.Colour << std::dec << ", expected "
            << count.Min << ".." << count.Max << "\n"
            << Picture(*surface, count);
    }
    // Cases that don't check the state leave this empty, and calling an empty std::function
    // throws. It sees the surface as the drawing left it.
    if (c.CheckState) c.CheckState(surface->Surface());
}

// The case's name becomes part of the test's name, so a single case can be picked with a filter.
// GoogleTest rejects duplicates and names with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, SurfaceDrawing, testing::ValuesIn(DrawingCases()),
                         [](const testing::TestParamInfo<DrawingCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace qmr::chart::test
