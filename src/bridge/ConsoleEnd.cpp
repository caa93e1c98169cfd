// SPDX-License-Identifier: GPL-3.0-or-later
// Built with Wine's compiler (wineg++), against the Windows headers alone.
#include "bridge/ConsoleEnd.h"

#include <windows.h>

namespace qmr::bridge {

namespace {

// The handler takes no context: the two functions it calls.
void (*gOnEnd)() = nullptr;
bool (*gFinished)() = nullptr;

BOOL WINAPI OnControl(DWORD event) {
    if (gOnEnd) gOnEnd();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        for (int waited = 0; waited < 3000 && gFinished && !gFinished(); waited += 20) Sleep(20);
    }
    return TRUE;
}

}  // namespace

void WatchConsoleEnd(void (*onEnd)(), bool (*finished)()) {
    gOnEnd = onEnd;
    gFinished = finished;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace qmr::bridge
