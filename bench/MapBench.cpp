// SPDX-License-Identifier: GPL-3.0-or-later
// The flight map at world scale: a database file of 200,000 airports (one
// in ten with a ground layout; a third crowded into one region) and, as the
// baseline of the same run, one of 2,000 made alike. Times the map's redraw
// on the QPainter surface at zoom levels 1 to 14 (the scene taken from the
// index, the records read through the cache, the drawing), the nearest-10
// query, and the start-up read of the file with and without the index made
// from it. Prints, once, the index's and the cache's memory and the records
// read while panning across the crowded region at airport scale.
// `--smoke` runs a world of 20,000 once.
#include <benchmark/benchmark.h>

#include "SmokeArgs.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../tests/TempFolder.h"
#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportList.h"
#include "airportdb/AirportPositionIndex.h"
#include "airportdb/AirportRecordCache.h"
#include "chart/MapDrawing.h"
#include "chart/qt/OffscreenGui.h"
#include "chart/qt/PainterSurface.h"
#include "session/MapScene.h"
#include "session/NearestAirports.h"

namespace {

using namespace qmr;

size_t gBigWorld = 200000;
constexpr size_t kSmallWorld = 2000;

AirportEntry MakeAirport(size_t i, std::mt19937& random) {
    std::uniform_real_distribution<double> lat(-70, 70), lon(-180, 180), regionLat(45, 55), regionLon(0, 15);
    AirportEntry e;
    e.Ident = "W" + std::to_string(100000 + i);
    e.Name = "WORLD FIELD " + std::to_string(i);
    const bool crowded = i % 3 == 0;
    e.Latitude = crowded ? regionLat(random) : lat(random);
    e.Longitude = crowded ? regionLon(random) : lon(random);
    e.FreqTower = "118.100";
    const int runways = 1 + static_cast<int>(i % 3);
    for (int r = 0; r < runways; ++r) {
        RunwayRecord rw;
        rw.PrimaryDesignator = std::to_string(1 + (r * 6 + i) % 18);
        rw.SecondaryDesignator = std::to_string(19 + (r * 6 + i) % 18);
        rw.PrimaryLat = e.Latitude + r * 0.002;
        rw.PrimaryLon = e.Longitude - 0.01;
        rw.SecondaryLat = e.Latitude + r * 0.002 + 0.004;
        rw.SecondaryLon = e.Longitude + 0.01;
        rw.LengthFt = static_cast<int32_t>(2000 + (i * 37 + r * 911) % 10000);
        rw.WidthFt = 100;
        e.Runways.push_back(rw);
    }
    e.Runways.emplace_back();
    e.RunwayCount = runways;
    if (i % 10 == 0) {
        for (int p = 0; p < 120; ++p)
            e.TaxiPoints.push_back({1, e.Latitude + (p % 12) * 0.0008, e.Longitude + (p / 12) * 0.0008});
        for (int p = 0; p + 1 < 120; ++p) e.TaxiPaths.push_back({1, p, p + 1, p % 12 == 0 ? "A" : ""});
        for (int p = 0; p < 20; ++p) e.Parkings.push_back({"G" + std::to_string(p), e.Latitude - 0.003, e.Longitude + p * 0.0004, 60});
        e.TaxiPointCount = static_cast<int32_t>(e.TaxiPoints.size());
        e.TaxiPathCount = static_cast<int32_t>(e.TaxiPaths.size());
        e.ParkingCount = static_cast<int32_t>(e.Parkings.size());
    }
    return e;
}

// A world's database file in a folder of its own, and its index as the
// start-up scan makes it.
struct World {
    std::unique_ptr<test::TempFolder> Folder;
    int32_t Count = 0;
    uint64_t FileBytes = 0;
    AirportPositionIndex Index;

    explicit World(size_t n) : Folder(std::make_unique<test::TempFolder>()) {
        std::mt19937 random(static_cast<uint32_t>(n));
        std::vector<AirportEntry> db;
        db.reserve(n + 1);
        for (size_t i = 0; i < n; ++i) db.push_back(MakeAirport(i, random));
        db.emplace_back();
        Count = static_cast<int32_t>(n);
        std::vector<uint8_t> bytes;
        EncodeAirportDb(db, Count, bytes);
        FileBytes = bytes.size();
        test::WriteBytes(Folder->Path() / kAirportDbFileName, bytes);
        Enter();
        auto read = ReadAirportDbHeads(Count);
        Index = AirportPositionIndex(
            AirportIndexSource{read->Heads, Count, read->Image.Starts, read->Image.Length, read->LongestRunwaysFt});
    }
    void Enter() const { std::filesystem::current_path(Folder->Path()); }
};

World& WorldOf(size_t n) {
    static std::map<size_t, std::unique_ptr<World>> worlds;
    auto& w = worlds[n];
    if (!w) w = std::make_unique<World>(n);
    w->Enter();
    return *w;
}

const MagVarGrid kGrid{};

void Redraw(benchmark::State& bench, size_t airports) {
    World& world = WorldOf(airports);
    static chart::OffscreenGui gui;
    const auto zoom = static_cast<int16_t>(bench.range(0));
    chart::MapView view{{50, 7.5}, zoom, 1024, 768};
    AirportRecordCache records;
    chart::PainterSurface surface(view.WidthPx, view.HeightPx, true);
    size_t drawn = 0;
    for (auto _ : bench) {
        const chart::MapScene scene = MapSceneOf(world.Index, records, kGrid, view, nullptr,
                                                 chart::MapAircraft{50, 7.5, 45, false});
        drawn = chart::RedrawMap(scene, view, surface).Airports.size();
        benchmark::DoNotOptimize(surface.Image().constBits());
    }
    bench.counters["drawn"] = static_cast<double>(drawn);
}

void BM_MapRedraw200k(benchmark::State& b) { Redraw(b, gBigWorld); }
void BM_MapRedraw2k(benchmark::State& b) { Redraw(b, kSmallWorld); }

void Nearest(benchmark::State& bench, size_t airports) {
    World& world = WorldOf(airports);
    AirportRecordCache records;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180);
    std::vector<GeoPoint> places(256);
    for (GeoPoint& p : places) p = {lat(random), lon(random)};
    size_t i = 0;
    for (auto _ : bench) {
        const GeoPoint p = places[i++ % places.size()];
        benchmark::DoNotOptimize(NearestAirports(world.Index, records, kGrid, p.Latitude, p.Longitude).data());
    }
}

void BM_Nearest10Of200k(benchmark::State& b) { Nearest(b, gBigWorld); }
void BM_Nearest10Of2k(benchmark::State& b) { Nearest(b, kSmallWorld); }

// The start-up's work with the file: its check and heads, the list's items
// and their order (each face sorts them), then the index made from it; the
// first alone is the baseline of the second. The read alone, beside it.
void StartupRead(benchmark::State& bench, bool withIndex, bool withList = true) {
    World& world = WorldOf(gBigWorld);
    for (auto _ : bench) {
        auto read = ReadAirportDbHeads(world.Count);
        if (withList) {
            std::vector<std::string> items = Fill_Airport_List(read->Heads, world.Count);
            SortAirportItems(items);
            benchmark::DoNotOptimize(items.data());
        }
        if (withIndex) {
            AirportPositionIndex index(AirportIndexSource{read->Heads, world.Count, read->Image.Starts,
                                                          read->Image.Length, read->LongestRunwaysFt});
            benchmark::DoNotOptimize(index.Size());
        }
        benchmark::DoNotOptimize(read->Heads.size());
    }
}
// The index alone, made from heads already read.
void BM_IndexOnly200k(benchmark::State& bench) {
    World& world = WorldOf(gBigWorld);
    auto read = ReadAirportDbHeads(world.Count);
    for (auto _ : bench) {
        AirportPositionIndex index(AirportIndexSource{read->Heads, world.Count, read->Image.Starts, read->Image.Length,
                                                      read->LongestRunwaysFt});
        benchmark::DoNotOptimize(index.Size());
    }
}
BENCHMARK(BM_IndexOnly200k)->Unit(benchmark::kMillisecond);

void BM_StartupRead200k(benchmark::State& b) { StartupRead(b, false); }
void BM_StartupReadAndIndex200k(benchmark::State& b) { StartupRead(b, true); }
void BM_FileReadOnly200k(benchmark::State& b) { StartupRead(b, false, false); }
void BM_FileReadAndIndex200k(benchmark::State& b) { StartupRead(b, true, false); }

BENCHMARK(BM_MapRedraw200k)->DenseRange(1, 14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRedraw2k)->DenseRange(1, 14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nearest10Of200k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Nearest10Of2k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartupRead200k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupReadAndIndex200k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileReadOnly200k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileReadAndIndex200k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Memory, and a pan across the crowded region at airport scale: each
// record read once.
void ReportMemoryAndPan(size_t airports) {
    World& world = WorldOf(airports);
    AirportRecordCache records;
    std::set<std::string> seen;
    size_t frames = 0;
    for (double lon = 0.5; lon <= 14.5; lon += 0.02, ++frames) {
        const chart::MapView view{{50, lon}, 12, 1024, 768};
        const chart::MapScene scene = MapSceneOf(world.Index, records, kGrid, view);
        for (const chart::MapAirport& a : scene.Airports)
            if (a.Record) seen.insert(a.Ident);
    }
    std::printf("world of %zu airports, database file %.1f MB\n", airports, world.FileBytes / 1e6);
    std::printf("  index %.2f MB (%.1f bytes an airport), cache at most %.2f MB: together %.2f MB of 12 MB (%.2f)\n",
                world.Index.MemoryBytes() / 1048576.0, double(world.Index.MemoryBytes()) / airports,
                AirportRecordCache::kDefaultBudgetBytes / 1048576.0,
                (world.Index.MemoryBytes() + AirportRecordCache::kDefaultBudgetBytes) / 1048576.0,
                (world.Index.MemoryBytes() + AirportRecordCache::kDefaultBudgetBytes) / (12.0 * 1048576));
    std::printf("  pan of %zu frames at zoom 12 across 14 degrees of longitude: %zu records read for %zu airports "
                "drawn in detail (%.2f reads each), cache %.2f MB\n",
                frames, records.Reads(), seen.size(), seen.empty() ? 0.0 : double(records.Reads()) / seen.size(),
                records.MemoryBytes() / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args = SplitBenchArgs(argc, argv);
    if (args.Smoke) {
        gBigWorld = 20000;
        static char filter[] = "--benchmark_filter=MapRedraw200k/(1|9|13)$|Nearest10Of200k|StartupRead200k";
        static char once[] = "--benchmark_min_time=0.01";
        args.Rest.push_back(filter);
        args.Rest.push_back(once);
    }
    ReportMemoryAndPan(gBigWorld);
    return RunBenchmarks(args);
}
