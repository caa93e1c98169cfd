// SPDX-License-Identifier: GPL-3.0-or-later
// qmr-bridge-shared-pages.exe: the bridge with the native client's own pages
// handed to the simulator as the section of each round, in place of a copy
// of them in the bridge's own section; built only to time the two against
// each other (bench/run-bridge-bench). Not for use: the simulator would
// then read a block the client can still write. Serves until SIGTERM,
// SIGINT or SIGHUP.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "BridgeSharedPages.h"
#include "bridge/Bridge.h"
#include "simlink/ipc/WindowsIpc.h"
#include "simlink/LinkProtocol.h"

namespace {

int gWake[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    if (write(gWake[1], &byte, 1) < 0) {
        // Full: a wake-up is already waiting.
    }
}

}  // namespace

int main() {
    using namespace qmr;
    if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);

    bridge::BridgeSettings settings;
    settings.Place.Folder = simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"));
    settings.Forward = [](bridge::Upstream& upstream, simlink::IpcSystem& windows, std::span<uint8_t>, int fd,
                          uint32_t timeoutMs) -> bridge::RoundResult {
        // The bridge's own section holds the block's name: it goes at the first round.
        if (upstream.View) windows.UnmapSection(upstream.View, simlink::kBlockSize);
        if (upstream.Section) windows.CloseSection(upstream.Section);
        upstream.View = nullptr;
        upstream.Section = 0;
        const uint64_t section =
            bench::SectionOverFile(fd, simlink::BlockName(windows.CurrentProcessId()), simlink::kBlockSize);
        if (!section) return {};
        const simlink::SendResult sent =
            windows.SendWithTimeout(upstream.Window, upstream.Message, upstream.Atom, 0, timeoutMs);
        bench::CloseSectionOverFile(section);
        if (!sent.Sent) return {false, 0, sent.Error};
        return {true, bridge::WireResult(sent.Answer), 0};
    };
    const auto windows = simlink::MakeWindowsIpc();
    return bridge::RunBridge(settings, *windows, gWake[0], std::cout, std::cerr);
}
