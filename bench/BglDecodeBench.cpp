// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed of facility files: a generated file of 2,000 airports, 5% of
// them with a 1,000-point ground layout. Reports bytes, airports and ground
// points per second. Then inputs whose cost once grew faster than their size,
// each beside a plain input of the same length and layout: entries sharing
// one airport's ground layout, long name or long chain of records (beside
// the same entries pointing at no records), taxiway names that chain
// from index to index (beside names that are no index), and many ground
// layout records of one airport, each with a names list over all its taxi
// paths, or each with a path list after a large one (beside other records
// of the same size). Each reports the airports and the list elements it
// decoded. `--smoke` runs tiny files once (used by the test command).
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

// One airport with the given records and `sharers` entries after it that
// point at its records (hostile) or at none (plain).
qmr::mk::Bytes SharingFile(std::vector<qmr::mk::Record> records, int sharers, bool hostile) {
    qmr::mk::Facility facility;
    facility.Blocks.resize(1);
    qmr::mk::Airport owner;
    owner.Ident = "KOWN";
    owner.Records.push_back(qmr::mk::ReferencePointRecord(10, 20));
    for (auto& r : records) owner.Records.push_back(std::move(r));
    facility.Blocks[0].Airports.push_back(owner);
    qmr::mk::Airport sharer;
    sharer.SharesRecordsOf = qmr::mk::AirportIndex{0, 0};  // no records area of its own
    if (!hostile) sharer.RecordsPosition = 0;
    for (int i = 0; i < sharers; ++i) {
        sharer.Ident = "S" + std::to_string(i % 1000 + 1000);
        facility.Blocks[0].Airports.push_back(sharer);
    }
    return qmr::mk::WriteFacility(facility);
}

// `paths` taxiway paths named by index 0 and `names` names: each the text of
// the next index (hostile: every path follows the whole chain) or no index.
qmr::mk::Bytes NameChainFile(int paths, int names, bool hostile) {
    std::vector<std::string> texts;
    for (int i = 0; i < names; ++i) texts.push_back((hostile ? "" : "T") + std::to_string(i + 1));
    qmr::mk::Airport airport;
    airport.Ident = "KOWN";
    airport.Records.push_back(qmr::mk::GroundLayoutRecord(
        {qmr::mk::TaxiPathList(std::vector<qmr::mk::TaxiPathSpec>(static_cast<size_t>(paths), {0, 0, 0, 0})),
         qmr::mk::TaxiNameList(texts)}));
    qmr::mk::Facility facility;
    facility.Blocks.resize(1);
    facility.Blocks[0].Airports = {airport};
    return qmr::mk::WriteFacility(facility);
}

// One airport with `paths` taxi paths (taxiways and runway paths, named by
// index) in one ground layout record, then 512 KB of records: other records,
// read and passed over (plain), or ground layouts holding only a names list,
// each going over the airport's paths: empty lists, or lists that move the
// taxiways from one index text to another and back.
enum class NamesShape { Plain, EmptyLists, MovingLists };

qmr::mk::Bytes ManyNamesListsFile(int paths, int kilobytes, NamesShape shape) {
    std::vector<qmr::mk::TaxiPathSpec> specs;
    for (int i = 0; i < paths; ++i) specs.push_back({i % 5 == 0 ? 1 : 0, i, i + 1, i % 5 == 0 ? i % 3 : i % 2});
    qmr::mk::Airport airport;
    airport.Ident = "KOWN";
    airport.Records.push_back(qmr::mk::GroundLayoutRecord({qmr::mk::TaxiPathList(specs), qmr::mk::TaxiNameList({})}));
    const qmr::mk::Record passedOver{0x00020001, qmr::mk::Bytes(8, 0), std::nullopt};      // 16 bytes
    const qmr::mk::Record empty = qmr::mk::GroundLayoutRecord({qmr::mk::TaxiNameList({})});  // 16 bytes
    const qmr::mk::Record there = qmr::mk::GroundLayoutRecord({qmr::mk::TaxiNameList({"1", "1"})});  // 32 bytes
    const qmr::mk::Record back = qmr::mk::GroundLayoutRecord({qmr::mk::TaxiNameList({"X", "0"})});
    for (int i = 0; i < kilobytes * 1024 / 16; ++i) {
        switch (shape) {
            case NamesShape::Plain: airport.Records.push_back(passedOver); break;
            case NamesShape::EmptyLists: airport.Records.push_back(empty); break;
            case NamesShape::MovingLists:
                if (i % 2 == 0) airport.Records.push_back(i % 4 == 0 ? there : back);
                break;
        }
    }
    qmr::mk::Facility facility;
    facility.Blocks.resize(1);
    facility.Blocks[0].Airports = {airport};
    return qmr::mk::WriteFacility(facility);
}

// One airport with `paths` taxiway paths, each named by an index of its own,
// then 512 KB of records: ground layouts of one path and an empty names list
// (hostile: every path list starts the airport's path names afresh, however
// many the list before it had), or other records of the same size (plain).
qmr::mk::Bytes ManyPathListsFile(int paths, int kilobytes, bool hostile) {
    std::vector<qmr::mk::TaxiPathSpec> specs;
    for (int i = 0; i < paths; ++i) specs.push_back({0, i, i + 1, i});
    qmr::mk::Airport airport;
    airport.Ident = "KOWN";
    airport.Records.push_back(qmr::mk::GroundLayoutRecord({qmr::mk::TaxiPathList(specs), qmr::mk::TaxiNameList({})}));
    const qmr::mk::Record small =
        qmr::mk::GroundLayoutRecord({qmr::mk::TaxiPathList({{0, 0, 1, 32766}}), qmr::mk::TaxiNameList({})});
    const qmr::mk::Record passedOver{0x00020001, qmr::mk::Bytes(small.Body.size(), 0), std::nullopt};
    const size_t recordSize = small.Body.size() + 8;
    for (size_t i = 0; i < size_t(kilobytes) * 1024 / recordSize; ++i) airport.Records.push_back(hostile ? small : passedOver);
    qmr::mk::Facility facility;
    facility.Blocks.resize(1);
    facility.Blocks[0].Airports = {airport};
    return qmr::mk::WriteFacility(facility);
}

void DecodeAny(benchmark::State& state, const qmr::mk::Bytes& file) {
    auto grid = std::make_unique<qmr::MagVarGrid>();
    qmr::BglBuffer buffer;
    int32_t airports = 0;
    int64_t elements = 0;
    for (auto _ : state) {
        std::vector<qmr::AirportEntry> db(1);
        int32_t count = 0;
        qmr::Load_Bgl_Bytes(buffer, file);
        qmr::AirportWalkState walk{false, db, count, *grid};
        qmr::SectionWalkers walkers;
        walkers.Airport = [&](qmr::BglBuffer& b, const qmr::SectionStart& s) { qmr::Walk_Airport_Section(b, s, walk); };
        if (qmr::Is_Facility_Bgl(buffer)) qmr::Read_Bgl_Header(buffer, walkers);
        airports = count;
        elements = 0;
        for (const auto& e : db) elements += int64_t{e.TaxiPointCount} + e.ParkingCount + e.TaxiPathCount;
        benchmark::DoNotOptimize(db.data());
    }
    state.counters["airports"] = airports;
    state.counters["elements"] = double(elements);
    state.counters["MB"] = double(file.size()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args = SplitBenchArgs(argc, argv);
    const bool smoke = args.Smoke;
    static const Workload workload = smoke ? MakeWorkload(40, 50) : MakeWorkload(2000, 1000);
    auto* b = benchmark::RegisterBenchmark("DecodeFacility/2000airports", DecodeFacility, workload);
    b->Unit(benchmark::kMillisecond);
    if (smoke) b->Iterations(1);

    // About 1 MB each (tiny with --smoke).
    const int scale = smoke ? 100 : 1;
    const int points = 32767 / scale, sharers = 50000 / scale;
    std::vector<qmr::mk::TaxiPointSpec> layout(static_cast<size_t>(points), {1, 10, 20});
    const qmr::mk::Record com{0x00020001, qmr::mk::Bytes(8, 0), std::nullopt};
    static const std::vector<std::pair<std::string, qmr::mk::Bytes>> pairs = [&] {
        std::vector<std::pair<std::string, qmr::mk::Bytes>> files;
        for (const bool hostile : {false, true}) {
            const std::string kind = hostile ? "/hostile" : "/plain";
            files.emplace_back("SharedGroundLayout" + kind,
                               SharingFile({qmr::mk::GroundLayoutRecord({qmr::mk::TaxiPointList(layout)})},
                                           30000 / scale, hostile));
            files.emplace_back("SharedName" + kind,
                               SharingFile({qmr::mk::NameRecord(std::string(32767 / scale, 'N'))}, sharers, hostile));
            files.emplace_back("SharedRecordChain" + kind,
                               SharingFile(std::vector<qmr::mk::Record>(static_cast<size_t>(31000 / scale), com),
                                           25000 / scale, hostile));
            files.emplace_back("NameChain" + kind, NameChainFile(points * 3 / 4, points * 3 / 4, hostile));
            if (!hostile) files.emplace_back("ManyNamesLists/plain", ManyNamesListsFile(16000 / scale, 512 / scale, NamesShape::Plain));
            if (hostile) {
                files.emplace_back("ManyNamesLists/empty", ManyNamesListsFile(16000 / scale, 512 / scale, NamesShape::EmptyLists));
                files.emplace_back("ManyNamesLists/moving", ManyNamesListsFile(16000 / scale, 512 / scale, NamesShape::MovingLists));
            }
            files.emplace_back("ManyPathLists" + kind, ManyPathListsFile(16000 / scale, 512 / scale, hostile));
        }
        return files;
    }();
    for (const auto& [name, file] : pairs) {
        auto* pair = benchmark::RegisterBenchmark(name.c_str(), DecodeAny, file);
        pair->Unit(benchmark::kMillisecond);
        if (smoke) pair->Iterations(1);
    }
    return RunBenchmarks(args);
}
