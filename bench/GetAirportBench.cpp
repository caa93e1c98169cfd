// SPDX-License-Identifier: GPL-3.0-or-later
// GET AIRPORT over an airspace folder of 50 facility files, each with 60
// airspaces of 40 boundary records (polygons with arcs, circles and
// frequencies), about 3 MB in all; the chosen airport lies in a few boxes.
// Reports the median of repeated runs. A second folder holds one 1 MB file
// of empty group containers followed by a boundary node, the shape whose
// cost would grow with the square of its size if a group were walked past
// its container. `--smoke` runs 3 small files and a small such file once.
#include <benchmark/benchmark.h>

#include "SmokeArgs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/TempFolder.h"
#include "mkscenery/SceneryWriter.h"
#include "session/GetAirport.h"

namespace {

using namespace qmr::mk;

class QuietUi : public qmr::ScanUi {
public:
    void SetStatus(const std::string&) override {}
    void SetProgressRange(int32_t, int32_t) override {}
    void SetProgressValue(int32_t) override {}
    void ShowMessage(const std::string&, qmr::MessageIcon, const std::string&) override {}
    void SetControlsEnabled(bool) override {}
    void SetAirportList(std::vector<std::string>) override {}
};

AirspaceNode Boundary(double lat, double lon, int records) {
    std::vector<Record> r{AirspaceBoxRecord(lat - 0.4, lon - 0.4, lat + 0.4, lon + 0.4),
                          AirspaceNameRecord("BENCH CLASS B"), BoundaryStartRecord(lat - 0.3, lon - 0.3, 0, 10000)};
    for (int i = 0; i < records; ++i) {
        const double t = i * 0.01;
        if (i % 4 == 0) r.push_back(AirspacePointRecord(kAirspaceCentre, lat, lon));
        else if (i % 4 == 1) r.push_back(AirspacePointRecord(kAirspaceClockwiseArc, lat + t, lon - t));
        else r.push_back(AirspacePointRecord(kAirspaceLineEnd, lat - t, lon + t));
    }
    r.push_back(AirspaceCircleRecord(5, 0, 4000));
    r.push_back(AirspaceFrequencyRecord(FrequencyWord(124.05), "BENCH APPROACH"));
    return BoundaryNode(std::move(r));
}

Bytes AirspaceFile(int file, int airspaces, int records) {
    AirspaceSection s;
    std::vector<AirspaceNode> nodes;
    for (int i = 0; i < airspaces; ++i) {
        // Every 20th airspace of every 5th file is around the airport at (10, 20).
        const bool around = file % 5 == 0 && i % 20 == 0;
        nodes.push_back(Boundary(around ? 10 : -50 + i, around ? 20 : -100 + file * 3, records));
        if (nodes.size() == 10) s.Nodes.push_back(AirspaceGroup(std::move(nodes))), nodes.clear();
    }
    if (!nodes.empty()) s.Nodes.push_back(AirspaceGroup(std::move(nodes)));
    Facility f;
    f.AirspaceSection = WriteAirspaceSection(s);
    return WriteFacility(f);
}

// Empty group containers (16 bytes each) filling about `bytes`, then one
// boundary node around the airport at the top level, outside every group.
Bytes GroupsOutsideFile(size_t bytes) {
    AirspaceSection s;
    for (size_t i = 0; i < bytes / 16; ++i) s.Nodes.push_back(AirspaceGroup({}));
    s.Nodes.push_back(Boundary(10, 20, 4));
    Facility f;
    f.AirspaceSection = WriteAirspaceSection(s);
    return WriteFacility(f);
}

struct Folder {
    qmr::test::TempFolder Root;
    std::string Atc;
    size_t Bytes = 0;
};

std::unique_ptr<Folder> FolderOf(const std::vector<Bytes>& files) {
    auto folder = std::make_unique<Folder>();
    const std::filesystem::path atc = folder->Root.Path() / "Afd" / "scenery";
    std::filesystem::create_directories(atc);
    for (size_t i = 0; i < files.size(); ++i) {
        folder->Bytes += files[i].size();
        std::ofstream(atc / ("AFD" + std::to_string(i) + ".BGL"), std::ios::binary)
            .write(reinterpret_cast<const char*>(files[i].data()), static_cast<std::streamsize>(files[i].size()));
    }
    folder->Atc = atc.string();
    return folder;
}

std::unique_ptr<Folder> MakeFolder(int files, int airspaces, int records) {
    std::vector<Bytes> contents;
    for (int i = 0; i < files; ++i) contents.push_back(AirspaceFile(i, airspaces, records));
    return FolderOf(contents);
}

void GetAirport(benchmark::State& bench, const Folder* folder) {
    auto state = std::make_unique<qmr::AppState>();
    state->AtcFolder = folder->Atc;
    QuietUi ui;
    qmr::AirportEntry entry;
    entry.Ident = "KBEN";
    entry.Name = "BENCH";
    entry.Latitude = 10;
    entry.Longitude = 20;
    for (auto _ : bench) {
        state->AirportDb = {entry, qmr::AirportEntry{}};
        state->AirportCount = 1;
        state->AirportDbHeads = qmr::AirportHeadsOf(state->AirportDb, 1);
        const auto outcome = qmr::Get_Airport(*state, ui, std::string("KBEN (BENCH)"));
        benchmark::DoNotOptimize(outcome);
    }
    bench.counters["airspaces"] = state->AirspaceCount;
    bench.counters["MB"] = static_cast<double>(folder->Bytes) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args = SplitBenchArgs(argc, argv);
    const bool smoke = args.Smoke;
    static const auto folder = smoke ? MakeFolder(3, 5, 4) : MakeFolder(50, 60, 40);
    static const auto groupsOutside = FolderOf({GroupsOutsideFile(smoke ? 1600 : 1 << 20)});
    auto* b = benchmark::RegisterBenchmark("GetAirport/50files", GetAirport, folder.get());
    auto* g = benchmark::RegisterBenchmark("GetAirport/groupsOutside1MB", GetAirport, groupsOutside.get());
    for (auto* bench : {b, g}) {
        bench->Unit(benchmark::kMillisecond);
        if (smoke) bench->Iterations(1);
        else bench->Repetitions(9)->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        })->ReportAggregatesOnly(true);
    }
    return RunBenchmarks(args);
}
