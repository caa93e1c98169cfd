// SPDX-License-Identifier: GPL-3.0-or-later
// The Diagram style's redraw of the biggest demo airport (KSYR: its taxi
// network and parking) on the QPainter surface, label placement included,
// beside the classic redraw of the same view as the baseline; the first
// redraw on a fresh surface (as after a resize or a new window), also at
// two device pixels per pixel; and the placement of 2,000 labels through
// the label grid beside placing them by testing every pair.
//     build/bench/diagram_draw_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

#include "../tests/chart/DemoWorld.h"
#include "chart/DiagramStyle.h"
#include "chart/LabelPlacer.h"
#include "chart/qt/OffscreenGui.h"
#include "chart/qt/PainterSurface.h"
#include "session/ChartController.h"

namespace {

using namespace qmr;

// Members are destroyed in reverse order, so State goes before the World it was taken from.
struct Ksyr {
    std::unique_ptr<chart::test::DemoWorld> World;
    std::unique_ptr<AppState> State;
};

// The world is read on the first call only and then shared by all the redraw benchmarks. Redraw
// makes that call before its timed loop, so the reading is not in any result.
Ksyr& Demo() {
    static Ksyr demo = [] {
        Ksyr k;
        k.World = std::make_unique<chart::test::DemoWorld>();
        k.State = k.World->Current("KSYR");
        if (!k.State) std::fprintf(stderr, "the demo world could not be read: %s\n", k.World->Error().c_str());
        return k;
    }();
    return demo;
}

// Where each iteration's surface comes from.
enum class Surface { Kept, Fresh };

void Redraw(benchmark::State& bench, chart::ChartStyle style, int16_t zoom, int width, int height,
            Surface made = Surface::Kept, double ratio = 1.0) {
    chart::OffscreenGui gui;
    AppState& state = *Demo().State;
    state.ChartStyle = style;
    chart::ChartView view;
    chart::ResetWorldView(view);
    view.WindowWidthPx = width;
    view.WindowHeightPx = height;
    view.LinkOpen = -1;
    chart::CenterView(view, state.CurrentAirport.Longitude, state.CurrentAirport.Latitude);
    for (int i = 1; i < zoom; ++i) chart::ZoomIn(view);
    view.ZoomLevel = zoom;
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = state.CurrentAirport.Latitude + 0.001;
    aircraft.AircraftLon = state.CurrentAirport.Longitude;
    aircraft.AircraftHeading = 143;
    chart::PainterSurface kept(width, height, false, ratio);
    for (auto _ : bench) {
        if (made == Surface::Kept) {
            kept.Clear(chart::BackgroundOf(style));
            DrawChart(state, aircraft, view, kept);
            benchmark::DoNotOptimize(kept.Image().constBits());
        } else {
            chart::PainterSurface surface(width, height, false, ratio);
            surface.Clear(chart::BackgroundOf(style));
            DrawChart(state, aircraft, view, surface);
            benchmark::DoNotOptimize(surface.Image().constBits());
        }
    }
}

// range(0) is the zoom given by Arg below, which also ends the reported name, as in
// BM_ClassicKsyr/13.
void BM_ClassicKsyr(benchmark::State& b) { Redraw(b, chart::ChartStyle::Classic, int16_t(b.range(0)), 800, 600); }
void BM_DiagramKsyr(benchmark::State& b) { Redraw(b, chart::ChartStyle::Diagram, int16_t(b.range(0)), 800, 600); }
void BM_DiagramDarkKsyr(benchmark::State& b) { Redraw(b, chart::ChartStyle::DiagramDark, int16_t(b.range(0)), 800, 600); }
void BM_ClassicKsyrLarge(benchmark::State& b) { Redraw(b, chart::ChartStyle::Classic, int16_t(b.range(0)), 1280, 1024); }
void BM_DiagramKsyrLarge(benchmark::State& b) { Redraw(b, chart::ChartStyle::Diagram, int16_t(b.range(0)), 1280, 1024); }

void BM_ClassicKsyrFirst(benchmark::State& b) {
    Redraw(b, chart::ChartStyle::Classic, int16_t(b.range(0)), 1280, 1024, Surface::Fresh);
}
void BM_DiagramKsyrFirst(benchmark::State& b) {
    Redraw(b, chart::ChartStyle::Diagram, int16_t(b.range(0)), 1280, 1024, Surface::Fresh);
}
void BM_ClassicKsyrHiDpi(benchmark::State& b) {
    Redraw(b, chart::ChartStyle::Classic, int16_t(b.range(0)), 1280, 1024, Surface::Kept, 2.0);
}
void BM_DiagramKsyrHiDpi(benchmark::State& b) {
    Redraw(b, chart::ChartStyle::Diagram, int16_t(b.range(0)), 1280, 1024, Surface::Kept, 2.0);
}

BENCHMARK(BM_ClassicKsyr)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramKsyr)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramDarkKsyr)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicKsyrLarge)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramKsyrLarge)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicKsyrFirst)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramKsyrFirst)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);
// Run alone (--benchmark_filter=Once), one iteration is the process's very
// first redraw: the fonts are looked up and the glyphs drawn for the first time.
BENCHMARK(BM_ClassicKsyrFirst)->Name("BM_ClassicKsyrOnce")->Arg(13)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramKsyrFirst)->Name("BM_DiagramKsyrOnce")->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicKsyrHiDpi)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagramKsyrHiDpi)->Arg(13)->Arg(15)->Unit(benchmark::kMillisecond);

// 2,000 boxes of label sizes, turned every way, over a 1280 x 1024 picture.
std::vector<chart::Quad> Boxes() {
    // The fixed seed gives both placement benchmarks the same boxes. Another compiler or standard
    // library may give other boxes, since the distributions and the order in which the arguments
    // of BoxQuad are evaluated are left to it.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, 1280), y(0, 1024), width(8, 70), turn(-90, 90);
    std::vector<chart::Quad> boxes;
    for (int i = 0; i < 2000; ++i) boxes.push_back(chart::BoxQuad({x(random), y(random)}, width(random), 14, turn(random)));
    return boxes;
}

void BM_Place2000LabelsWithTheGrid(benchmark::State& bench) {
    const std::vector<chart::Quad> boxes = Boxes();
    for (auto _ : bench) {
        // A new placer for each iteration starts with no labels placed; making it is part of the
        // measured time.
        chart::LabelPlacer placer(1280, 1024);
        for (const chart::Quad& q : boxes) benchmark::DoNotOptimize(placer.TryPlace(q, 0));
    }
}

// First come, first kept: a box stays if it lies inside the picture and overlaps none kept before
// it. Were all 2,000 kept, that would take 1,999,000 overlap tests.
void BM_Place2000LabelsTestingEveryPair(benchmark::State& bench) {
    const std::vector<chart::Quad> boxes = Boxes();
    for (auto _ : bench) {
        std::vector<chart::Quad> placed;
        for (const chart::Quad& q : boxes) {
            bool free = true;
            // Testing the corners is enough, because a box whose corners are all inside a
            // rectangle lies wholly inside it. A corner exactly on the edge counts as inside.
            for (const chart::PointF p : q.Corners) free = free && p.X >= 0 && p.Y >= 0 && p.X <= 1280 && p.Y <= 1024;
            // Stops at the first overlap, and tests no pair for a box already outside the picture.
            for (size_t i = 0; free && i < placed.size(); ++i) free = !chart::Overlap(q, placed[i]);
            if (free) placed.push_back(q);
        }
        benchmark::DoNotOptimize(placed.data());
    }
}

BENCHMARK(BM_Place2000LabelsWithTheGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Place2000LabelsTestingEveryPair)->Unit(benchmark::kMicrosecond);

}  // namespace

// With --benchmark_filter=Place only the two placement benchmarks run, and the demo world is not
// read at all.
BENCHMARK_MAIN();
