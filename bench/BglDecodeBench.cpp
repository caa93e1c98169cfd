// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed of facility files: a generated file of 2,000 airports, 5% of
// them with a 1,000-point ground layout. Reports bytes, airports and ground
// points per second. `--smoke` runs a tiny file once (used by the test command).
#include <benchmark/benchmark.h>

#include "SmokeArgs.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"
#include "mkscenery/SceneryWriter.h"

namespace {

struct Workload {
    qmr::mk::Bytes File;
    int Airports = 0;
    int GroundPoints = 0;  // taxi points and parking spots
};

qmr::mk::Airport MakeAirport(int i, bool withLayout, int layoutPoints) {
    qmr::mk::Airport a;
    a.Ident = "K" + std::to_string(1000 + i);
    const double lat = -60 + (i % 120);
    const double lon = -170 + (i * 7 % 340);
    a.Records.push_back(qmr::mk::ReferencePointRecord(lat, lon));
    a.Records.push_back(qmr::mk::NameRecord("Benchmark Field " + std::to_string(i)));
    a.Records.push_back(qmr::mk::ComRecord(6, qmr::mk::FrequencyWord(118.3)));
    a.Records.push_back(qmr::mk::ComRecord(5, qmr::mk::FrequencyWord(121.9)));
    for (int r = 0; r < 2; ++r) {
        qmr::mk::RunwaySpec runway;
        runway.Latitude = lat;
        runway.Longitude = lon;
        runway.TrueHeading = 40 + 90 * r;
        runway.LengthFt = 8000;
        runway.WidthFt = 150;
        runway.Number = 4 + 9 * r;
        a.Records.push_back(qmr::mk::RunwayRecord(runway));
        qmr::mk::IlsSpec ils;
        ils.Latitude = lat;
        ils.Longitude = lon;
        ils.TrueCourse = runway.TrueHeading;
        ils.FrequencyWord = qmr::mk::FrequencyWord(110.3);
        ils.Name = "IBNC";
        a.Records.push_back(qmr::mk::IlsRecord(ils));
    }
    if (withLayout) {
        std::vector<qmr::mk::TaxiPointSpec> points;
        std::vector<qmr::mk::TaxiPathSpec> paths;
        std::vector<qmr::mk::ParkingSpec> spots;
        const int parkings = layoutPoints / 10;
        for (int p = 0; p < layoutPoints - parkings; ++p) {
            points.push_back({1, static_cast<float>(std::sin(p) * 1500 + 1), static_cast<float>(std::cos(p) * 1500 + 1)});
            if (p > 0) paths.push_back({0, p - 1, p, p % 8});
        }
        for (int p = 0; p < parkings; ++p)
            spots.push_back({static_cast<float>(p * 3 + 1), static_cast<float>(-p * 2 - 1), 20, 12 + p % 20, p, 3});
        a.Records.push_back(qmr::mk::GroundLayoutRecord(
            {qmr::mk::TaxiPointList(points), qmr::mk::ParkingList(spots), qmr::mk::TaxiPathList(paths),
             qmr::mk::TaxiNameList({"A", "B", "C", "D", "E", "F", "G", "H"})}));
    }
    return a;
}

Workload MakeWorkload(int airports, int layoutPoints) {
    Workload w;
    qmr::mk::Facility facility;
    const int perBlock = 100;
    for (int i = 0; i < airports; ++i) {
        if (i % perBlock == 0) facility.Blocks.push_back({});
        const bool withLayout = i % 20 == 0;  // 5%
        facility.Blocks.back().Airports.push_back(MakeAirport(i, withLayout, layoutPoints));
        if (withLayout) w.GroundPoints += layoutPoints;
    }
    w.File = qmr::mk::WriteFacility(facility);
    w.Airports = airports;
    return w;
}

void DecodeFacility(benchmark::State& state, const Workload& w) {
    auto grid = std::make_unique<qmr::MagVarGrid>();
    qmr::BglBuffer buffer;
    for (auto _ : state) {
        std::vector<qmr::AirportEntry> db(1);
        int32_t count = 0;
        qmr::Load_Bgl_Bytes(buffer, w.File);
        qmr::AirportWalkState walk{false, db, count, *grid};
        qmr::SectionWalkers walkers;
        walkers.Airport = [&](qmr::BglBuffer& b, const qmr::SectionStart& s) { qmr::Walk_Airport_Section(b, s, walk); };
        if (qmr::Is_Facility_Bgl(buffer)) qmr::Read_Bgl_Header(buffer, walkers);
        if (count != w.Airports) state.SkipWithError("not every airport was decoded");
        benchmark::DoNotOptimize(db.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(w.File.size()));
    state.counters["airports/s"] = benchmark::Counter(double(w.Airports), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["points/s"] = benchmark::Counter(double(w.GroundPoints), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(w.File.size()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args = SplitBenchArgs(argc, argv);
    const bool smoke = args.Smoke;
    static const Workload workload = smoke ? MakeWorkload(40, 50) : MakeWorkload(2000, 1000);
    auto* b = benchmark::RegisterBenchmark("DecodeFacility/2000airports", DecodeFacility, workload);
    b->Unit(benchmark::kMillisecond);
    if (smoke) b->Iterations(1);
    return RunBenchmarks(args);
}
