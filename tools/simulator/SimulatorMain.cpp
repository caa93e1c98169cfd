// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-simulator: a stand-in for the simulator and its interface module.
// It answers the link's protocol with a scripted flight around a
// rectangle, so the link, `qmr aircraft` and the chart run without the
// simulator. On Linux it listens on a socket named after its class in the
// link's folder; on Windows it is a hidden window of that class.
//
// Prints "ready" once it serves; serves until SIGTERM or SIGINT (Ctrl+C,
// or its window closed, on Windows) or the exit-after fault, then goes
// away and takes its socket with it. Exit status: 0 after serving, 1 when
// it cannot serve, 2 for a bad command line, 3 when another server
// already has the class.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/CommandLine.h"
#include "common/FileSizeSignal.h"
#include "simlink/ipc/IpcServer.h"
#include "simulator/SimulatorServer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <csignal>
#endif

namespace {

#ifdef _WIN32
// The console's control handler takes no context: the one event it sets.
HANDLE gEnd = nullptr;
BOOL WINAPI OnControl(DWORD) {
    SetEvent(gEnd);
    return TRUE;
}
struct EndWait {
    EndWait() {
        gEnd = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(OnControl, TRUE);
    }
    void ServingEnded() { SetEvent(gEnd); }
    void Wait() { WaitForSingleObject(gEnd, INFINITE); }
};
#else
// SIGINT and SIGTERM are blocked before the serving thread starts, so only
// the wait below takes them; the thread ends the wait with SIGUSR1.
struct EndWait {
    sigset_t Set;
    pthread_t Main = pthread_self();
    EndWait() {
        sigemptyset(&Set);
        sigaddset(&Set, SIGINT);
        sigaddset(&Set, SIGTERM);
        sigaddset(&Set, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &Set, nullptr);
    }
    void ServingEnded() { pthread_kill(Main, SIGUSR1); }
    void Wait() {
        int signal = 0;
        sigwait(&Set, &signal);
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    CLI::App app("", "qmr-simulator");
    qmr::cli::SetUpProgram(app, "Stands in for the simulator and its interface module: flies a rectangle 3 nm "
                                "north-south by 1 nm east-west centred on LAT,LON and serves the aircraft's "
                                "position, heading and pressure until SIGTERM or SIGINT.");
    qmr::simulator::DeclareStandInOptions(app);
    if (const auto end = qmr::cli::ParseCommandLine(app, argc, argv)) return *end;
    qmr::simulator::SimulatorServer simulator;
    std::string error;
    if (!qmr::simulator::TakeStandInOptions(app, simulator.Options, error))
        return qmr::cli::TellMistake(app, error, std::cerr);

    EndWait end;
    const qmr::simlink::IpcPlace place{qmr::simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))};
    auto ipc = qmr::simlink::MakeIpcServer(place, simulator.Options.ClassName);
    const auto start = std::chrono::steady_clock::now();
    qmr::simlink::ServerStart started = qmr::simlink::ServerStart::Failed;
    bool startKnown = false;
    std::mutex lock;
    std::condition_variable known;
    // One thread takes the class and serves: a Windows window answers on the thread that made it.
    std::thread serving([&] {
        std::string why;
        const qmr::simlink::ServerStart result = ipc->Start(why);
        {
            std::lock_guard<std::mutex> hold(lock);
            started = result;
            error = why;
            startKnown = true;
        }
        known.notify_one();
        if (result != qmr::simlink::ServerStart::Started) return;
        if (simulator.Options.Faults != qmr::simulator::Fault::ExitAfter || simulator.Options.ExitAfter > 0) {
            ipc->Serve([&](std::span<uint8_t> block) {
                const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const auto reply = qmr::simulator::AnswerBlock(simulator, block,
                                                               qmr::simulator::FlightSeconds(simulator, wall));
                return qmr::simlink::BlockAnswer{reply.Answers, reply.Result, reply.ExitNow};
            });
        }
        end.ServingEnded();
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        known.wait(hold, [&] { return startKnown; });
    }
    if (started != qmr::simlink::ServerStart::Started) {
        serving.join();
        std::cerr << "qmr-simulator: " << error << '\n';
        return started == qmr::simlink::ServerStart::Taken ? 3 : 1;
    }
    std::cout << "ready" << std::endl;
    end.Wait();
    ipc->Stop();
    serving.join();
    ipc.reset();  // the socket goes with the server
    return 0;
}
