// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's own link toward the simulator under Wine: an ordinary client
// of the simulator's window (found under UIPCMAIN, else FS98MAIN), with the
// registered message, a global atom and a section named after the bridge's
// own Windows process. A native client's round is copied into that section
// once, handed over with one send, and the section copied back: the bridge
// never reads a field of the block, and the simulator never sees a page
// the native client can write while it works.
#include <cstdint>
#include <span>
#include <string>

#include "simlink/IpcSystem.h"

namespace qmr::bridge {

struct Upstream {
    simlink::WindowHandle Window = 0;  // non-zero exactly while open
    std::string ClassName;             // the class the window was found under
    uint32_t Message = 0;
    uint16_t Atom = 0;
    simlink::SectionHandle Section = 0;
    uint8_t* View = nullptr;
};

enum class UpstreamStatus { Open, NoWindow, Failed };

// Finds the window and makes the message, atom and section. NoWindow when
// the simulator is not there (nothing is held then); Failed, with the
// reason, when the system refuses one of the rest (nothing is held either).
UpstreamStatus Open_Upstream(Upstream& upstream, simlink::IpcSystem& system, std::string& why);

// Releases whatever the upstream holds; safe at any time.
void Close_Upstream(Upstream& upstream, simlink::IpcSystem& system);

// The window a link would find now is still the one the upstream was opened
// on: not gone, and no UIPCMAIN window come in front of an FS98MAIN one.
bool Upstream_Current(const Upstream& upstream, simlink::IpcSystem& system);

struct RoundResult {
    bool Answered = false;  // the simulator answered within the time-out
    int32_t Result = 0;     // its answer, for the native wire (1 = done)
    uint32_t Error = 0;     // the system's error for a send that failed
};

// One native round: the client's block into the section, one send with
// `timeoutMs`, and, when answered, the section back into the client's block.
// A send that fails leaves the client's block as it was.
RoundResult Forward_Round(Upstream& upstream, simlink::IpcSystem& system, std::span<uint8_t> clientBlock,
                          uint32_t timeoutMs);

// The simulator's answer as the native wire's 32 bits: 1 stays 1, and an
// answer that does not fit is sent as 0, which is not 1 either.
int32_t WireResult(int64_t answer);

}  // namespace qmr::bridge
