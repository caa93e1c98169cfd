// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the simulator link: one request/answer round trip (a 4-byte read
// and its processing) over this platform's real calls against qmr-simulator
// in a process of its own, and against the same server on a thread of this
// process; a whole chart tick (four round trips); and the link's own work
// without any transport. Each is repeated and its median reported.
// `--smoke` runs each once.
#include <benchmark/benchmark.h>

#include "SmokeArgs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StandInProcess.h"
#include "session/AircraftTick.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LinkProtocol.h"
#include "simlink/LiveAircraft.h"
#include "simlink/ipc/IpcServer.h"
#include "simulator/SimulatorServer.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using namespace qmr::simlink;

// The stand-in simulator on a thread of its own, for the whole run.
struct ServedSimulator {
    qmr::simlink::IpcPlace Place;
    qmr::simulator::SimulatorServer Simulator;
    std::unique_ptr<qmr::simlink::IpcServer> Server;
    std::thread Thread;
    // Stays false when the folder could not be made or the server did not start; the benchmarks
    // check it before they measure.
    bool Ready = false;

    // Starts the server on its thread and returns only once Start has succeeded or failed, so no
    // benchmark opens a link before the server is up.
    ServedSimulator() {
#ifndef _WIN32
        char pattern[] = "/tmp/qmr-bench-XXXXXX";
        // Leaves Server null and Thread not joinable, which is why the destructor tests both.
        if (!mkdtemp(pattern)) return;
        Place.Folder = pattern;
#endif
        Server = qmr::simlink::MakeIpcServer(Place, kServerClass);
        std::promise<bool> started;
        auto result = started.get_future();
        Thread = std::thread([&] {
            std::string error;
            const bool ok = Server->Start(error) == qmr::simlink::ServerStart::Started;
            started.set_value(ok);
            // The handler outlives this constructor's locals, so it captures only this. The
            // destructor joins the thread before Simulator goes away.
            if (ok) Server->Serve([this](std::span<uint8_t> b) {
                const qmr::simulator::Reply r = qmr::simulator::AnswerBlock(Simulator, b, 0);
                return qmr::simlink::BlockAnswer{r.Answers, r.Result, r.ExitNow};
            });
        });
        Ready = result.get();
    }
    // The order matters: Stop ends Serve so that join can return, and the server and its folder go
    // only after the thread has finished with them.
    ~ServedSimulator() {
        if (Server) Server->Stop();
        if (Thread.joinable()) Thread.join();
        Server.reset();
        if (!Place.Folder.empty()) std::filesystem::remove_all(Place.Folder);
    }
};

struct OpenLink {
    std::unique_ptr<IpcSystem> System;
    FsuipcLink Link;
    bool Open = false;
    explicit OpenLink(const qmr::simlink::IpcPlace& place) : System(qmr::simlink::MakeSystemIpc(place)) {
        // The code is dropped; callers see only Open and report a fixed text.
        LinkResult code;
        Open = Open_Link(Link, *System, 6, code);
    }
    ~OpenLink() { Close_Link(Link, *System); }
};

// One queued read of the heading and its Process_Requests, again and again.
void RoundTrips(benchmark::State& state, OpenLink& link) {
    uint8_t heading[4];
    LinkResult code;
    for (auto _ : state) {
        // A failed queueing skips the processing, so code still tells which step failed first. The
        // return is needed because SkipWithError does not leave the loop by itself.
        if (!Queue_Read(link.Link, 0x0580, heading, code) || !Process_Requests(link.Link, *link.System, code)) {
            state.SkipWithError(LinkResultText(code));
            return;
        }
        benchmark::DoNotOptimize(heading);
    }
}

// The link is opened before the timed loop and closed after it, so neither cost enters the
// measured round trip.
void RoundTrip(benchmark::State& state, ServedSimulator* served) {
    OpenLink link(served->Place);
    if (!served->Ready || !link.Open) {
        state.SkipWithError("the link did not open");
        return;
    }
    RoundTrips(state, link);
}

// qmr-simulator as the tests run it, for the whole run.
struct StandInSimulator {
    std::string Folder;
    std::unique_ptr<qmr::test::StandInProcess> Process;
    StandInSimulator() {
#ifndef _WIN32
        char pattern[] = "/tmp/qmr-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        Folder = pattern;
#endif
        // The same folder goes to the process here and to the link in RoundTripStandIn; that is
        // how the two find each other.
        Process = std::make_unique<qmr::test::StandInProcess>(
            QMR_SIMULATOR, std::vector<std::string>{"--pattern", "47.5,-122.25"}, Folder);
    }
    // The process is ended before its folder is removed. Process is null when the folder could not
    // be made.
    ~StandInSimulator() {
        if (Process && Process->Ready()) Process->Stop();
        Process.reset();
        if (!Folder.empty()) std::filesystem::remove_all(Folder);
    }
};

void RoundTripStandIn(benchmark::State& state, StandInSimulator* standIn) {
    if (!standIn->Process || !standIn->Process->Ready()) {
        state.SkipWithError("qmr-simulator did not start");
        return;
    }
    OpenLink link(qmr::simlink::IpcPlace{standIn->Folder});
    if (!link.Open) {
        state.SkipWithError("the link did not open");
        return;
    }
    RoundTrips(state, link);
}

// Draws nothing, so a tick's time is that of the link and the tick's own work. The caption is
// marked as used to keep the compiler from dropping the work of building it.
struct NoChart final : qmr::AircraftChart {
    void ShowAltimeter(const std::string& caption) override { benchmark::DoNotOptimize(caption.data()); }
    void CenterOn(double, double) override {}
    void Redraw() override {}
    void ShowMessage(const qmr::UserMessage&) override {}
};

void ChartTick(benchmark::State& state, ServedSimulator* served) {
    OpenLink link(served->Place);
    if (!served->Ready || !link.Open) {
        state.SkipWithError("the link did not open");
        return;
    }
    // The tick works on the session's link part; the open link is lent to it.
    qmr::LinkState live;
    std::swap(live.Link, link.Link);
    const qmr::DisplayOptions options;
    int16_t linkOpen = qmr::kOn;
    NoChart chart;
    for (auto _ : state) {
        qmr::Tick_Aircraft(live, *link.System, options, linkOpen, chart);
        // Tick_Aircraft reports a lost link through linkOpen. This leaves by break, not return, so
        // that the swap below still runs.
        if (linkOpen != qmr::kOn) {
            state.SkipWithError("a read failed");
            break;
        }
    }
    // The open link goes back to its owner, whose destructor closes it; without this it would
    // close the empty one.
    std::swap(live.Link, link.Link);
}

// The link's own work: queue, hand over to a server that answers at once in memory, check and copy.
struct InMemory final : IpcSystem {
    // Plays the shared section: MapSection hands out this memory and SendWithTimeout answers in
    // it, so requests and answers meet in the same bytes.
    std::vector<uint8_t> Block = std::vector<uint8_t>(kBlockSize);
    qmr::simulator::SimulatorServer Simulator;
    WindowHandle FindTopLevelWindow(const std::string&) override { return 1; }
    void ReleaseWindow(WindowHandle) override {}
    uint32_t RegisterMessage(const std::string&) override { return 0xC000; }
    uint32_t CurrentProcessId() override { return 1; }
    uint16_t AddGlobalAtom(const std::string&) override { return 0xC000; }
    void DeleteGlobalAtom(uint16_t) override {}
    SectionResult CreateSection(const std::string&, uint32_t) override { return {1, false}; }
    uint8_t* MapSection(SectionHandle, uint32_t) override { return Block.data(); }
    void UnmapSection(uint8_t*, uint32_t) override {}
    void CloseSection(SectionHandle) override {}
    // The answer is computed on the calling thread before this returns, so there is no waiting and
    // the timeout is ignored.
    SendResult SendWithTimeout(WindowHandle, uint32_t, uint32_t, uint32_t, uint32_t) override {
        return {true, qmr::simulator::AnswerBlock(Simulator, Block, 0).Result, 0};
    }
    void Pause(uint32_t) override {}
};

// Uses the same AnswerBlock as RoundTripInProcess, so the difference between the two is roughly
// the cost of the transport and the thread switches.
void LinkWorkOnly(benchmark::State& state) {
    InMemory system;
    FsuipcLink link;
    LinkResult code;
    if (!Open_Link(link, system, 6, code)) {
        state.SkipWithError(LinkResultText(code));
        return;
    }
    uint8_t heading[4];
    for (auto _ : state) {
        Queue_Read(link, 0x0580, heading, code);
        Process_Requests(link, system, code);
        benchmark::DoNotOptimize(heading);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args = SplitBenchArgs(argc, argv);
    const bool smoke = args.Smoke;
    // Both simulators are built before the runs and must outlive RunBenchmarks, since the
    // registered benchmarks keep their addresses.
    StandInSimulator standIn;
    ServedSimulator served;
    benchmark::internal::Benchmark* runs[] = {
        benchmark::RegisterBenchmark("SimLink/RoundTripStandInProcess", RoundTripStandIn, &standIn),
        benchmark::RegisterBenchmark("SimLink/RoundTripInProcess", RoundTrip, &served),
        benchmark::RegisterBenchmark("SimLink/ChartTick", ChartTick, &served),
        benchmark::RegisterBenchmark("SimLink/LinkWorkOnly", LinkWorkOnly),
    };
    for (auto* b : runs) {
        // Real time is needed because the answer is made in another thread or process; this
        // thread's CPU time would leave out the wait for it.
        b->Unit(benchmark::kMicrosecond)->UseRealTime();
        if (smoke) b->Iterations(1);
        else b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {
            // v holds one value per repetition, five here, so it is not empty and the result can
            // be dereferenced.
            return *std::min_element(v.begin(), v.end());
        });
    }
    return RunBenchmarks(args);
}
