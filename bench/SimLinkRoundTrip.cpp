// SPDX-License-Identifier: GPL-3.0-or-later
// The link's round trip (one queued 4-byte read and Process_Requests)
// against qmr-simulator in a process of its own, timed with the standard
// clock alone, for the Windows build under Wine, which has no benchmark
// library: prints the median of ROUNDS rounds of N round trips each.
// usage: sim_link_round_trip [N [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::string folder;
#ifndef _WIN32
    char pattern[] = "/tmp/qmr-trip-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
#endif
    int status = 1;
    {
        qmr::test::StandInProcess standIn(QMR_SIMULATOR, {"--pattern", "47.5,-122.25"}, folder);
        const auto system = qmr::simlink::MakeSystemIpc(qmr::simlink::IpcPlace{folder});
        FsuipcLink link;
        Reset_Link(link);
        LinkResult code = LinkResult::Ok;
        if (standIn.Ready() && Open_Link(link, *system, 6, code)) {
            std::vector<double> perTrip;
            uint8_t heading[4];
            bool ok = true;
            for (int r = 0; r < rounds && ok; ++r) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < trips && ok; ++i)
                    ok = Queue_Read(link, 0x0580, heading, code) && Process_Requests(link, *system, code);
                perTrip.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                                      .count() / trips);
            }
            Close_Link(link, *system);
            std::sort(perTrip.begin(), perTrip.end());
            if (ok) {
                std::printf("round trip: median %.1f us, min %.1f us (%d rounds of %d)\n",
                            perTrip[perTrip.size() / 2], perTrip.front(), rounds, trips);
                status = 0;
            } else {
                std::printf("round trip failed: %s\n", LinkResultText(code));
            }
        } else {
            std::printf("the link did not open: %s\n", LinkResultText(code));
        }
        standIn.Stop();
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return status;
}
