// SPDX-License-Identifier: GPL-3.0-or-later
// Dashed circles on the GDI surface (its own dashes along the flattened
// circle, as the airspace layer draws them every tick) against the same
// circles drawn with GDI's own dashed pen (PS_USERSTYLE, the same 18/6
// pattern), both into an 800 x 600 DIB section, for the Windows build under
// Wine: prints the median of ROUNDS rounds per radius and the ratio.
// usage: gdi_dashed_circles [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chart/gdi/GdiSurface.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qmr::chart;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    GdiSurface surface(800, 600);
    if (!surface.Ready()) return 1;
    const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0xC0), 0};
    const DWORD pattern[2] = {18, 6};
    HPEN gdiDashes = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE, 1, &brush, 2, pattern);
    std::printf("radius  ours (ms)  GDI's pen (ms)  GDI's / ours\n");
    for (const int radius : {64, 256, 1024, 2048}) {
        std::vector<double> ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            surface.Clear();
            surface.SetLineColour(0x0000C0);
            surface.SetLineStyle(LineStyle::Dashed);
            auto start = Clock::now();
            surface.Ellipse({400 - radius, 300 - radius}, {400 + radius, 300 + radius});
            GdiFlush();
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

            surface.Clear();
            HGDIOBJ old = SelectObject(surface.Dc(), gdiDashes);
            SelectObject(surface.Dc(), GetStockObject(NULL_BRUSH));
            start = Clock::now();
            Ellipse(surface.Dc(), 400 - radius, 300 - radius, 400 + radius + 1, 300 + radius + 1);
            GdiFlush();
            theirs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            SelectObject(surface.Dc(), old);
        }
        const double a = Median(ours), b = Median(theirs);
        std::printf("%6d  %9.3f  %14.3f  %12.1f\n", radius, a, b, a > 0 ? b / a : 0.0);
    }
    DeleteObject(gdiDashes);
    return 0;
}
