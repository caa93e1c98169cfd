// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write past the file size limit (ulimit -f) ends the process by default
// (SIGXFSZ), with no message and a staging file left behind. Every program
// of ours ignores the signal first thing, so such a write fails with EFBIG
// ("File too large") and is told and cleaned up like a full disk.
#include <csignal>

namespace qmr {

inline void TreatFileSizeLimitAsWriteFailure() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace qmr
