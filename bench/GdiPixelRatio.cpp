// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw of the biggest demo airport (KSYR at zoom 13, an 800 x 600
// window) on the GDI surface at device pixel ratios 1, 1.5 and 2, in both
// styles, for the Windows build under Wine: prints the median of ROUNDS
// redraws per case and its ratio to the same style at ratio 1.
// usage: gdi_pixel_ratio [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../tests/chart/DemoWorld.h"
#include "chart/DiagramStyle.h"
#include "chart/gdi/GdiSurface.h"
#include "session/ChartController.h"

namespace {

using namespace qmr;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    chart::test::DemoWorld world;
    std::unique_ptr<AppState> state = world.Current("KSYR");
    if (!state) {
        std::fprintf(stderr, "the demo world could not be read: %s\n", world.Error().c_str());
        return 1;
    }
    chart::ChartView view;
    chart::ResetWorldView(view);
    view.WindowWidthPx = 800;
    view.WindowHeightPx = 600;
    view.LinkOpen = -1;
    chart::CenterView(view, state->CurrentAirport.Longitude, state->CurrentAirport.Latitude);
    for (int i = 1; i < 13; ++i) chart::ZoomIn(view);
    view.ZoomLevel = 13;
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = state->CurrentAirport.Latitude + 0.001;
    aircraft.AircraftLon = state->CurrentAirport.Longitude;
    aircraft.AircraftHeading = 143;
    std::printf("style     ratio  redraw (ms)  against ratio 1\n");
    for (const chart::ChartStyle style : {chart::ChartStyle::Classic, chart::ChartStyle::Diagram}) {
        state->ChartStyle = style;
        double baseline = 0;
        for (const double ratio : {1.0, 1.5, 2.0}) {
            chart::GdiSurface surface(800, 600, false, ratio);
            if (!surface.Ready()) return 1;
            std::vector<double> times;
            for (int r = 0; r < rounds; ++r) {
                const auto start = Clock::now();
                surface.Clear(chart::BackgroundOf(style));
                DrawChart(*state, aircraft, view, surface);
                GdiFlush();
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            const double median = Median(times);
            if (ratio == 1.0) baseline = median;
            std::printf("%-8s  %5.1f  %11.2f  %15.2f\n", style == chart::ChartStyle::Classic ? "classic" : "diagram",
                        ratio, median, baseline > 0 ? median / baseline : 0.0);
        }
    }
    return 0;
}
