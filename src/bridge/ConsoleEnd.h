// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows console's ways of asking the bridge to end: Ctrl+C or
// Ctrl+Break in a Wine console, its window closed, the session ending.
// (In a terminal, Ctrl+C, SIGTERM and the terminal closing are Linux
// signals, taken by the Linux half.) The bridge's Windows half; no Windows
// type is seen here.
namespace qmr::bridge {

// `onEnd` is called on the console's own thread and must only wake the
// bridge. For a console closing, the process is ended once the handler
// returns, so the handler then waits, at most 3 s, until `finished` says so.
void WatchConsoleEnd(void (*onEnd)(), bool (*finished)());

}  // namespace qmr::bridge
