// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-bridge.exe: run inside the simulator's Wine prefix, it lets the native
// Linux programs (quillmere, qmr aircraft) reach the simulator's interface
// module. Toward the simulator it is an ordinary Windows client of the
// link; toward Linux it serves the native link's wire (simlink/ipc/
// LinuxIpcWire.h) where the native programs look. A Winelib program: this
// half is built by the host's compiler against the C library alone, the
// Windows half (the link's Windows calls, the console) by Wine's.
//
// Exit status: 0 once asked to end (Ctrl+C, SIGINT, SIGTERM, SIGHUP, its
// console closed), 1 when it cannot serve, 2 for a bad command line, 3 when
// another bridge runs for the folder or another server already answers
// where the native programs look.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "bridge/Bridge.h"
#include "bridge/ConsoleEnd.h"
#include "common/FileSizeSignal.h"
#include "common/Version.h"
#include "simlink/ipc/WindowsIpc.h"

namespace {

constexpr const char* kName = "qmr-bridge.exe";
constexpr int kExitUsage = 2;

constexpr const char* kDescription =
    "Run inside the simulator's Wine prefix by Wine's loader of its own kind (WINEPREFIX=... /usr/lib/wine/wine64 "
    "qmr-bridge.exe, or /usr/lib/wine/wine for the 32-bit build; the launcher qmr-bridge picks them), it lets the "
    "native quillmere "
    "and qmr aircraft reach the simulator: it waits for the simulator's window (UIPCMAIN or FS98MAIN), then serves "
    "the native link where they look ($XDG_RUNTIME_DIR, else quillmere-UID in the temporary folder), forwarding "
    "each of their rounds to the simulator. It prints \"ready\" when it serves, and a line when a client connects "
    "or leaves and when the simulator's window appears or goes. Ends on Ctrl+C, SIGTERM, SIGHUP or its console "
    "closing. One runs per folder (it holds qmr-bridge.lock there).\n\nExit status: 0 when asked to end, 1 when "
    "it cannot serve, 2 for a bad command line, 3 when another bridge runs for the folder or another server already "
    "answers there.";

// The self-pipe the signals and the console write to; the bridge polls its other end.
int gWake[2] = {-1, -1};
std::atomic<bool> gFinished{false};

void Wake() {
    const char byte = 1;
    if (write(gWake[1], &byte, 1) < 0) {
        // Full: a wake-up is already waiting.
    }
}
void OnSignal(int) { Wake(); }
bool Finished() { return gFinished.load(); }

int Mistake(const std::string& reason) {
    std::cerr << kName << ": " << reason << "\nusage: " << kName << " [OPTIONS]\nRun '" << kName
              << " --help' for more.\n";
    return kExitUsage;
}

// The rules of every program of ours: help and version on standard output
// (0); a mistake, the first word nobody took first, with the usage on
// standard error (2).
std::optional<int> ParseCommandLine(int argc, char** argv) {
    CLI::App app(kDescription, kName);
    app.get_formatter()->label("Usage", "usage");
    app.set_version_flag("--version", std::string(kName) + " " + qmr::kVersion,
                         "Print the program's name and version and exit");
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        if (app.remaining(false).empty()) {
            std::cout << app.help() << std::flush;
            return 0;
        }
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << std::endl;
        return 0;
    } catch (const CLI::ParseError& error) {
        return Mistake(error.what());
    }
    for (const std::string& word : app.remaining(false)) {
        if (word == "--") continue;
        return Mistake((word.size() > 1 && word[0] == '-' ? "unknown option '" : "unexpected '") + word + "'");
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    if (const auto end = ParseCommandLine(argc, argv)) return *end;
    if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "qmr-bridge: cannot make its wake-up pipe\n";
        return qmr::bridge::kCannotServe;
    }
    // Our own SIGINT handler: Wine then no longer turns Ctrl+C into a console event.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    qmr::bridge::WatchConsoleEnd(&Wake, &Finished);

    qmr::bridge::BridgeSettings settings;
    settings.Place.Folder = qmr::simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"));
    const auto windows = qmr::simlink::MakeWindowsIpc();
    const int status = qmr::bridge::RunBridge(settings, *windows, gWake[0], std::cout, std::cerr);
    gFinished = true;
    return status;
}
