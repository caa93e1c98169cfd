// SPDX-License-Identifier: GPL-3.0-or-later
// The link's round trip (one queued 4-byte read and Process_Requests)
// against qmr-simulator in a process of its own, timed with the standard
// clock alone, for the Windows build under Wine, which has no benchmark
// library: prints the median of ROUNDS rounds of N round trips each, and
// the median and 90th percentile of the single round trips.
// With --at-place it starts no stand-in and talks to whatever serves where
// the link looks (a stand-in, or the bridge to a simulator under Wine).
// usage: sim_link_round_trip [--at-place] [N [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StandInProcess.h"
#include "simlink/ipc/SystemIpc.h"
#include "simlink/FsuipcLink.h"

#ifndef _WIN32
#include <stdlib.h>
#endif

int main(int argc, char** argv) {
    using namespace qmr::simlink;
    using Clock = std::chrono::steady_clock;
    const bool atPlace = argc > 1 && std::string(argv[1]) == "--at-place";
    if (atPlace) --argc, ++argv;
    const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::string folder;
#ifndef _WIN32
    char pattern[] = "/tmp/qmr-trip-XXXXXX";
    if (atPlace) {
        folder = qmr::simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"));
    } else {
        if (!mkdtemp(pattern)) return 1;
        folder = pattern;
    }
#endif
    int status = 1;
    {
        std::unique_ptr<qmr::test::StandInProcess> standIn;
        if (!atPlace)
            standIn = std::make_unique<qmr::test::StandInProcess>(
                QMR_SIMULATOR, std::vector<std::string>{"--pattern", "47.5,-122.25"}, folder);
        const auto system = qmr::simlink::MakeSystemIpc(qmr::simlink::IpcPlace{folder});
        FsuipcLink link;
        Reset_Link(link);
        LinkResult code = LinkResult::Ok;
        if ((!standIn || standIn->Ready()) && Open_Link(link, *system, 6, code)) {
            std::vector<double> perTrip, single;
            single.reserve(size_t(trips) * size_t(rounds));
            uint8_t heading[4];
            bool ok = true;
            for (int r = 0; r < rounds && ok; ++r) {
                const auto start = Clock::now();
                for (int i = 0; i < trips && ok; ++i) {
                    const auto before = Clock::now();
                    ok = Queue_Read(link, 0x0580, heading, code) && Process_Requests(link, *system, code);
                    single.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
                }
                perTrip.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / trips);
            }
            Close_Link(link, *system);
            std::sort(perTrip.begin(), perTrip.end());
            std::sort(single.begin(), single.end());
            if (ok) {
                std::printf("round trip: median %.1f us, min %.1f us (%d rounds of %d); single trips: median %.1f us, "
                            "90th percentile %.1f us\n",
                            perTrip[perTrip.size() / 2], perTrip.front(), rounds, trips, single[single.size() / 2],
                            single[single.size() * 9 / 10]);
                status = 0;
            } else {
                std::printf("round trip failed: %s\n", LinkResultText(code));
            }
        } else {
            std::printf("the link did not open: %s\n", LinkResultText(code));
        }
        if (standIn) standIn->Stop();
    }
    if (!atPlace && !folder.empty()) std::filesystem::remove_all(folder);
    return status;
}
