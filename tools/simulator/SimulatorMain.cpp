// qmr-simulator: a stand-in for the simulator and its interface module.
// It answers the link's protocol with a scripted straight flight, so the
// link, `qmr aircraft` and the chart can be run without the simulator.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "simulator/SimulatorServer.h"
#include "platform/ipc/Ipc.h"
#include "simlink/LinkProtocol.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <ctime>
#endif

namespace {

const char* kUsage =
    "usage: qmr-simulator [--class UIPCMAIN|FS98MAIN] [--ipc-folder DIR]\n"
    "                     [--lat DEG] [--lon DEG] [--heading DEG] [--speed KT] [--pressure MB]\n"
    "                     [--sim-version N] [--server-version N] [--answer N] [--delay-ms MS]\n"
    "                     [--answer-limit N] [--tamper] [--seconds S]\n"
    "Answers the simulator link's requests with a straight flight from the start point\n"
    "until interrupted (or for S seconds).\n";

bool Number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && value == value;
}

bool Whole(const std::string& text, double low, double high, int64_t& value) {
    double d;
    if (!Number(text, d) || d != static_cast<double>(static_cast<int64_t>(d)) || d < low || d > high) return false;
    value = static_cast<int64_t>(d);
    return true;
}

#ifdef _WIN32
HANDLE gInterrupted = nullptr;  // set by the console's control handler, which takes no context
BOOL WINAPI OnControl(DWORD) {
    SetEvent(gInterrupted);
    return TRUE;
}
void WaitForEnd(double seconds) {
    gInterrupted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
    WaitForSingleObject(gInterrupted, seconds > 0 ? DWORD(seconds * 1000) : INFINITE);
}
void PrepareSignals() {}
#else
sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
// Blocked before the server's thread starts, so only the wait below takes them.
void PrepareSignals() {
    const sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
void WaitForEnd(double seconds) {
    const sigset_t set = InterruptSignals();
    if (seconds <= 0) {
        int signal = 0;
        sigwait(&set, &signal);
        return;
    }
    timespec limit{};
    limit.tv_sec = time_t(seconds);
    limit.tv_nsec = long((seconds - double(limit.tv_sec)) * 1e9);
    while (sigtimedwait(&set, nullptr, &limit) < 0 && errno == EINTR) {
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    qmr::simulator::SimulatorServer server;
    std::string className = qmr::simlink::kServerClass;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    qmr::platform::IpcPlace place{qmr::platform::DefaultIpcFolder(runtime)};
    double seconds = 0;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        int64_t whole = 0;
        double number = 0;
        bool ok = hasValue;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--tamper") {
            server.Settings.TamperAnswers = true;
            continue;
        } else if (arg == "--class") {
            ok = ok && (value == qmr::simlink::kServerClass || value == qmr::simlink::kSimulatorClass);
            className = value;
        } else if (arg == "--ipc-folder") {
            ok = ok && !value.empty();
            place.Folder = value;
        } else if (arg == "--lat") {
            ok = ok && Number(value, number) && number >= -90 && number <= 90;
            server.Flight.Latitude = number;
        } else if (arg == "--lon") {
            ok = ok && Number(value, number) && number >= -180 && number <= 180;
            server.Flight.Longitude = number;
        } else if (arg == "--heading") {
            ok = ok && Whole(value, -360, 360, whole);
            server.Flight.Course = int16_t(whole);
        } else if (arg == "--speed") {
            ok = ok && Number(value, number) && number >= 0 && number <= 2000;
            server.Flight.SpeedKt = number;
        } else if (arg == "--pressure") {
            ok = ok && Number(value, number) && number >= 0 && number <= 4095;
            server.Flight.PressureMb = number;
        } else if (arg == "--sim-version") {
            ok = ok && Whole(value, 0, 65535, whole);
            server.Settings.SimulatorVersion = uint16_t(whole);
        } else if (arg == "--server-version") {
            ok = ok && Whole(value, -2147483648.0, 2147483647.0, whole);
            server.Settings.ServerVersion = int32_t(whole);
        } else if (arg == "--answer") {
            ok = ok && Whole(value, -2147483648.0, 2147483647.0, whole);
            server.Settings.Answer = whole;
        } else if (arg == "--delay-ms") {
            ok = ok && Whole(value, 0, 60000, whole);
            server.Settings.DelayMs = uint32_t(whole);
        } else if (arg == "--answer-limit") {
            ok = ok && Whole(value, 0, 1e15, whole);
            server.Settings.AnswerLimit = whole;
        } else if (arg == "--seconds") {
            ok = ok && Number(value, number) && number > 0 && number <= 86400;
            seconds = number;
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "qmr-simulator: bad or missing value for '" << arg << "'\n" << kUsage;
            return 2;
        }
        ++i;
    }

    PrepareSignals();
    auto ipc = qmr::platform::MakeIpcServer(place, className);
    std::promise<std::string> started;
    auto startedResult = started.get_future();
    const auto start = std::chrono::steady_clock::now();
    // The server starts and serves on one thread: a Windows window answers on the thread that made it.
    std::thread serving([&] {
        std::string error;
        if (!ipc->Start(error)) {
            started.set_value(error.empty() ? "cannot start" : error);
            return;
        }
        started.set_value("");
        ipc->Serve([&](std::span<uint8_t> block) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return qmr::simulator::AnswerBlock(server, block, elapsed);
        });
    });
    const std::string error = startedResult.get();
    if (!error.empty()) {
        serving.join();
        std::cerr << "qmr-simulator: " << error << '\n';
        return 1;
    }
    std::cout << "qmr-simulator: answering as " << className << " at " << ipc->Address() << std::endl;
    WaitForEnd(seconds);
    ipc->Stop();
    serving.join();
    std::cout << "qmr-simulator: " << server.BlocksAnswered << " blocks answered\n";
    return 0;
}
