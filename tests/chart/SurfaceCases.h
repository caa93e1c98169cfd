// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing cases every pixel surface of the chart is tested with (the
// QPainter one on Linux, the GDI one under Wine). Each case draws on a new
// white surface and then counts the pixels of a colour in rectangles at
// computed positions. A test program links SurfaceCases.cpp, which runs
// every case, and defines MakePixelSurface for its surface.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chart/ChartSurface.h"

namespace qmr::chart::test {

// A surface under test, with its pixels read back.
class PixelSurface {
public:
    virtual ~PixelSurface() = default;
    virtual ChartSurface& Surface() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Rgb At(int x, int y) const = 0;  // 0xRRGGBB
};

// Defined by each test program: a white surface of this size.
std::unique_ptr<PixelSurface> MakePixelSurface(int width, int height);

// From Min to Max pixels of the colour in the rectangle X0..X1, Y0..Y1 (both ends included).
struct Count {
    std::string What;
    int X0, Y0, X1, Y1;
    Rgb Colour;
    int Min, Max;
};

struct DrawingCase {
    std::string Name;
    int Width, Height;
    std::function<void(ChartSurface&)> Draw;
    std::vector<Count> Expect;
    std::function<void(const ChartSurface&)> CheckState = nullptr;  // the drawing state afterwards, when it matters
};

const std::vector<DrawingCase>& DrawingCases();

inline void PrintTo(const DrawingCase& c, std::ostream* out) { *out << c.Name; }

}  // namespace qmr::chart::test
