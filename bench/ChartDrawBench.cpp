// SPDX-License-Identifier: GPL-3.0-or-later
// A full chart redraw of a large airport on the QPainter surface at
// 1280 x 1024: clear, the layers, the aircraft, as each timer tick does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "chart/AircraftLayer.h"
#include "chart/ChartLayers.h"
#include "chart/RedrawChart.h"
#include "chart/qt/OffscreenGui.h"
#include "chart/qt/PainterSurface.h"
#include "session/AppState.h"
#include "session/ChartScene.h"

namespace {

using namespace qmr;

// The generated airport, its airspaces, the view and the aircraft are all laid out around this
// point, so moving it moves them together.
constexpr double kLat = 40.64, kLon = -73.78;

// 1,500 taxi paths over a grid of taxi points, 400 parking spots, 10 ILS,
// 8 runways and 20 class B and C airspaces of arcs, lines and circles.
std::unique_ptr<AppState> LargeAirport() {
    auto s = std::make_unique<AppState>();
    AirportEntry& a = s->CurrentAirport;
    a.Latitude = kLat;
    a.Longitude = kLon;
    // Points are stored row after row, so the point in row i and column j has index i * 30 + j:
    // row 2, column 5 is 65. The taxi paths below find their ends by that sum, so the two loops
    // must keep this order.
    const int side = 30;  // 900 taxi points
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            a.TaxiPoints.push_back({0, kLat - 0.015 + i * 0.001, kLon - 0.02 + j * 0.00135});
    // The counts are kept beside the vectors and do not follow them; each must be set again when
    // its list changes.
    a.TaxiPointCount = int32_t(a.TaxiPoints.size());
    // Twenty rows of twenty. Spot 45 falls in row 2, column 5, and is named GATE J 45.
    for (int k = 0; k < 400; ++k)
        a.Parkings.push_back({"GATE " + std::string(1, char('A' + k % 12)) + " " + std::to_string(k), kLat - 0.012 + (k / 20) * 0.0012,
                              kLon - 0.018 + (k % 20) * 0.0018, 60});
    a.ParkingCount = 400;
    const std::string names[] = {"A", "B", "C", "D", "K", "L", "M", "P", "Q", "Z", "A1", "B2"};
    // Each k adds one path, so k runs from 0 to 1499. Start points are taken down a column, then
    // on to the next column, and come round again from k = 900. For k = 31, row 1 and column 1
    // give start 31; k is odd, so the path goes to 61 in the next row and is named P.
    for (int k = 0; a.TaxiPaths.size() < 1500; ++k) {
        const int i = k % side, j = (k / side) % side;
        const int start = i * side + j;
        // The end of these paths is an index into Parkings, not TaxiPoints, and k % 400 keeps it
        // within the 400 spots.
        if (k % 10 == 9) {
            a.TaxiPaths.push_back({2, start, k % 400, ""});
        } else if (k % 2 == 0 && j + 1 < side) {
            a.TaxiPaths.push_back({0, start, start + 1, names[k % 12]});
        } else if (i + 1 < side) {
            a.TaxiPaths.push_back({k % 7 == 0 ? 1 : 0, start, start + side, k % 7 == 0 ? "Runway 4L" : names[k % 12]});
        }
    }
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    // The two designators are 18 apart, as opposite ends must be: 1L with 19R up to 8L with 26R.
    for (int r = 0; r < 8; ++r) {
        RunwayRecord rw;
        rw.PrimaryDesignator = std::to_string(r + 1) + "L";
        rw.SecondaryDesignator = std::to_string(r + 19) + "R";
        rw.PrimaryLat = kLat - 0.014 + r * 0.004;
        rw.PrimaryLon = kLon - 0.02;
        rw.SecondaryLat = kLat - 0.012 + r * 0.004;
        rw.SecondaryLon = kLon + 0.02;
        a.Runways.push_back(rw);
    }
    // A blank entry closes the list and RunwayCount leaves it out; the ILS list below is built the
    // same way.
    a.Runways.push_back({});
    a.RunwayCount = 8;
    for (int k = 0; k < 10; ++k) a.IlsList.push_back({"I" + std::to_string(k), kLat - 0.014 + k * 0.003, kLon - 0.02, int16_t(k * 36), "110.30"});
    a.IlsList.push_back({});
    a.IlsCount = 10;

    for (int k = 0; k < 20; ++k) {
        AirspaceRecord r;
        r.ClassName = k % 2 ? "Airspace Class C" : "Airspace Class B";
        const double rad = 0.05 + 0.03 * k;
        // Every fifth airspace is a centre and a radius, the others an outline that ends on the
        // point where it began.
        if (k % 5 == 4) {
            r.Points = {{1, kLat, kLon, 0}, {2, 0, 0, 3 + k}};
        } else {
            r.Points = {{1, kLat, kLon, 0},
                        {0, kLat + rad, kLon, 0},
                        {3, kLat, kLon + rad, 0},
                        {5, kLat, kLon + rad * 1.5, 0},
                        {4, kLat - rad * 1.5, kLon, 0},
                        {5, kLat - rad, kLon, 0},
                        {3, kLat, kLon - rad, 0},
                        {5, kLat + rad, kLon, 0}};
        }
        r.PointCount = int32_t(r.Points.size());
        s->Airspaces.push_back(r);
    }
    s->AirspaceCount = 20;
    return s;
}

void Redraw(benchmark::State& bench, int16_t zoom, bool freshSurface = false) {
    chart::OffscreenGui gui;
    auto state = LargeAirport();
    chart::ChartView view;
    chart::ResetWorldView(view);
    view.WindowWidthPx = 1280;
    view.WindowHeightPx = 1024;
    view.LinkOpen = -1;
    chart::CenterView(view, kLon, kLat);
    for (int i = 1; i < zoom; ++i) chart::ZoomIn(view);
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = kLat + 0.001;
    aircraft.AircraftLon = kLon;
    aircraft.AircraftHeading = 45;
    chart::PainterSurface kept(1280 - 16, 1024 - 58);  // the client area of such a window
    for (auto _ : bench) {
        // A fresh surface has none of the drawn labels and spots kept yet.
        std::optional<chart::PainterSurface> fresh;
        if (freshSurface) fresh.emplace(1280 - 16, 1024 - 58);
        chart::PainterSurface& surface = fresh ? *fresh : kept;
        surface.Clear();
        chart::RedrawChart(SceneOf(*state, state->MagVarGrid, *state), view, surface);
        chart::DrawOwnAircraft(MarkOf(aircraft), view, surface);
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
}

// Zoom 13 and up: parking, taxiways with their names, runways, ILS.
void BM_RedrawLargeAirportZoom13(benchmark::State& bench) { Redraw(bench, 13); }
// Zoom 9 to 12: the airspace, runways and ILS.
void BM_RedrawLargeAirportZoom12(benchmark::State& bench) { Redraw(bench, 12); }
// Zoom 15: the airport fills the window.
void BM_RedrawLargeAirportZoom15(benchmark::State& bench) { Redraw(bench, 15); }
// The first redraw after a resize: zoom 13 on a new surface.
void BM_FirstRedrawLargeAirportZoom13(benchmark::State& bench) { Redraw(bench, 13, true); }

BENCHMARK(BM_RedrawLargeAirportZoom13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLargeAirportZoom12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLargeAirportZoom15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRedrawLargeAirportZoom13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
