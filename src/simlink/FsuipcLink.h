// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client side of the simulator's inter-process protocol: find the
// server window, share a 32768-byte block with it, queue read and write
// requests into the block, hand it over with one window message and copy
// the answers back. Synchronous; one caller thread.
//
// Operations report by a boolean and a result code and never throw. The
// destination field of a read is never an address: it is 1 + the read's
// index in this round's table of queued reads, and an answer is copied only
// to a queued read of the same offset and size, and only from inside the
// block. A block the walk cannot accept fails the whole round.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "simlink/IpcSystem.h"

namespace qmr::simlink {

enum class LinkResult : uint32_t {
    Ok = 0,
    AlreadyOpen = 1,
    NoSimulatorWindow = 2,
    NoMessage = 3,
    NoAtom = 4,
    NoBlock = 5,         // could not be created, or one of that name already existed
    NoView = 6,
    ServerTooOld = 7,    // version checks failed, window found as UIPCMAIN
    WrongSimulator = 8,
    NotOpen = 9,
    NothingQueued = 10,
    SendTimedOut = 11,   // every send failed and the system reported no error
    SendFailed = 12,     // every send failed with a system error (a time-out sets one: ERROR_TIMEOUT, ETIMEDOUT)
    Refused = 13,        // the server answered something other than 1
    SimulatorTooOld = 14,  // version checks failed, window found as FS98MAIN
    TooLarge = 15,
};

// A short English text for a code, for tools.
const char* LinkResultText(LinkResult code);

// How long the link waits. The program uses these values; tests shorten them.
struct LinkTimings {
    uint32_t SendTimeoutMs = 2000;
    uint32_t Sends = 10;            // sends of one block in all before giving up
    uint32_t RetryPauseMs = 100;    // between two sends of the same block
    uint32_t HandshakePauseMs = 100;  // after each handshake round
};

// One read queued in this round: what its answer must look like and where it goes.
struct QueuedRead {
    uint32_t Offset = 0;
    uint32_t Size = 0;
    std::span<uint8_t> Answer;
};

struct FsuipcLink {
    int32_t ServerVersion = 0;
    int32_t SimulatorVersion = 0;  // the low 16 bits once open
    int16_t ClientVersion = 0;     // written during opening; never set, so 0
    WindowHandle ServerWindow = 0;
    bool FoundAsSimulatorClass = false;  // the window was found by FS98MAIN
    uint32_t IpcMessage = 0;
    uint16_t Atom = 0;
    SectionHandle Mapping = 0;
    uint8_t* BlockStart = nullptr;  // non-null exactly while the link is open
    uint32_t NextRequest = 0;       // bytes from BlockStart; 0 when the queue is empty
    std::vector<QueuedRead> Reads;  // this round's reads; a read's destination field is 1 + its index
    LinkTimings Timings;
};

// Clears the handles without releasing anything; once before the first opening.
void Reset_Link(FsuipcLink& link);

// Opens the link and checks the server and simulator versions; 0 asks for any version.
bool Open_Link(FsuipcLink& link, IpcSystem& system, int32_t requestedVersion, LinkResult& code);

// Releases whatever the link holds; safe at any time.
void Close_Link(FsuipcLink& link, IpcSystem& system);

// Queues a read of destination.size() bytes at `offset`. The destination
// must stay valid until Process_Requests or Close_Link.
bool Queue_Read(FsuipcLink& link, uint32_t offset, std::span<uint8_t> destination, LinkResult& code);

// Queues a write of the source bytes at `offset` (copied at once).
bool Queue_Write(FsuipcLink& link, uint32_t offset, std::span<const uint8_t> source, LinkResult& code);

// Hands the queued requests to the server and copies the read answers.
// The queue is empty afterwards, whatever the result. A block that cannot
// be walked (an unknown kind, an answer for no queued read, a request
// running past the block's end) fails with the code left as passed in.
bool Process_Requests(FsuipcLink& link, IpcSystem& system, LinkResult& code);

}  // namespace qmr::simlink
