// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/FsuipcLink.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "simlink/LinkProtocol.h"

namespace qmr::simlink {

const char* LinkResultText(LinkResult code) {
    switch (code) {
        case LinkResult::Ok: return "success";
        case LinkResult::AlreadyOpen: return "the link is already open";
        case LinkResult::NoSimulatorWindow: return "no simulator window found";
        case LinkResult::NoMessage: return "the window message could not be registered";
        case LinkResult::NoAtom: return "the global atom could not be created";
        case LinkResult::NoBlock: return "the shared block could not be created or already exists";
        case LinkResult::NoView: return "the shared block could not be mapped";
        case LinkResult::ServerTooOld: return "the server's version checks failed";
        case LinkResult::WrongSimulator: return "the simulator is not the version asked for";
        case LinkResult::NotOpen: return "the link is not open";
        case LinkResult::NothingQueued: return "no request queued";
        case LinkResult::SendTimedOut: return "every send failed and the system reported no error";
        case LinkResult::SendFailed: return "every send failed with a system error";
        case LinkResult::Refused: return "the server refused the requests";
        case LinkResult::SimulatorTooOld: return "the simulator's version checks failed";
        case LinkResult::TooLarge: return "the request does not fit into the block";
    }
    return "unknown result";
}

void Reset_Link(FsuipcLink& link) {
    link.ServerWindow = 0;
    link.IpcMessage = 0;
    link.Atom = 0;
    link.Mapping = 0;
    link.BlockStart = nullptr;
    link.NextRequest = 0;
    link.Reads.clear();
}

void Close_Link(FsuipcLink& link, IpcSystem& system) {
    if (link.ServerWindow) system.ReleaseWindow(link.ServerWindow);
    link.ServerWindow = 0;
    link.FoundAsSimulatorClass = false;
    link.IpcMessage = 0;
    link.NextRequest = 0;
    link.Reads.clear();
    if (link.Atom) {
        system.DeleteGlobalAtom(link.Atom);
        link.Atom = 0;
    }
    if (link.BlockStart) {
        system.UnmapSection(link.BlockStart, kBlockSize);
        link.BlockStart = nullptr;
    }
    if (link.Mapping) {
        system.CloseSection(link.Mapping);
        link.Mapping = 0;
    }
}

namespace {

int32_t Int32From(const uint8_t (&bytes)[4]) { return static_cast<int32_t>(Get32(bytes)); }

bool Fail(FsuipcLink& link, IpcSystem& system, LinkResult& code, LinkResult why) {
    code = why;
    Close_Link(link, system);
    return false;
}

// Room for a request of `header` + `size` bytes and the end marker after it.
bool Fits(const FsuipcLink& link, uint32_t header, size_t size) {
    return uint64_t(link.NextRequest) + 4 + header + uint64_t(size) <= kBlockLimit;
}

}  // namespace

bool Open_Link(FsuipcLink& link, IpcSystem& system, int32_t requestedVersion, LinkResult& code) {
    // An open link is left exactly as it is, its versions too.
    if (link.BlockStart) {
        code = LinkResult::AlreadyOpen;
        return false;
    }
    link.ServerVersion = 0;
    link.SimulatorVersion = 0;

    link.FoundAsSimulatorClass = false;
    link.ServerWindow = system.FindTopLevelWindow(kServerClass);
    if (!link.ServerWindow) {
        link.ServerWindow = system.FindTopLevelWindow(kSimulatorClass);
        link.FoundAsSimulatorClass = true;
    }
    if (!link.ServerWindow) {
        code = LinkResult::NoSimulatorWindow;
        return false;
    }

    // Nothing of ours exists yet, but finding the window may have taken a
    // connection: closing gives it back.
    link.IpcMessage = system.RegisterMessage(kIpcMessageName);
    if (!link.IpcMessage) return Fail(link, system, code, LinkResult::NoMessage);

    const std::string name = BlockName(system.CurrentProcessId());
    link.Atom = system.AddGlobalAtom(name);
    if (!link.Atom) return Fail(link, system, code, LinkResult::NoAtom);

    // Keep a handle to an existing section too, so that closing releases it.
    const SectionResult section = system.CreateSection(name, kBlockSize);
    link.Mapping = section.Handle;
    if (!section.Handle || section.AlreadyExisted) return Fail(link, system, code, LinkResult::NoBlock);

    link.BlockStart = system.MapSection(link.Mapping, kBlockSize);
    if (!link.BlockStart) return Fail(link, system, code, LinkResult::NoView);
    link.NextRequest = 0;
    link.Reads.clear();

    for (int round = 0; round < 5 && !(link.ServerVersion != 0 && link.SimulatorVersion != 0); ++round) {
        uint8_t server[4] = {}, simulator[4] = {};
        const uint8_t client[2] = {uint8_t(link.ClientVersion), uint8_t(uint16_t(link.ClientVersion) >> 8)};
        if (!Queue_Read(link, kServerVersionOffset, server, code)) return Fail(link, system, code, code);
        if (!Queue_Read(link, kSimulatorVersionOffset, simulator, code)) return Fail(link, system, code, code);
        if (!Queue_Write(link, kClientVersionOffset, client, code) && round == 0)
            return Fail(link, system, code, code);
        if (!Process_Requests(link, system, code)) return Fail(link, system, code, code);
        link.ServerVersion = Int32From(server);
        link.SimulatorVersion = Int32From(simulator);
        system.Pause(link.Timings.HandshakePauseMs);
    }

    if (link.ServerVersion < kMinServerVersion || (uint32_t(link.SimulatorVersion) >> 16) != kSimulatorMark)
        return Fail(link, system, code,
                    link.FoundAsSimulatorClass ? LinkResult::SimulatorTooOld : LinkResult::ServerTooOld);

    link.SimulatorVersion = int32_t(uint32_t(link.SimulatorVersion) & 0xFFFF);
    if (requestedVersion != 0 && requestedVersion != link.SimulatorVersion)
        return Fail(link, system, code, LinkResult::WrongSimulator);
    code = LinkResult::Ok;
    return true;
}

bool Queue_Read(FsuipcLink& link, uint32_t offset, std::span<uint8_t> destination, LinkResult& code) {
    if (!link.BlockStart) {
        code = LinkResult::NotOpen;
        return false;
    }
    if (!Fits(link, kReadHeaderSize, destination.size())) {
        code = LinkResult::TooLarge;
        return false;
    }
    const uint32_t size = uint32_t(destination.size());
    // The destination field is our own number for the read, never an address.
    const uint32_t index = uint32_t(link.Reads.size()) + 1;
    uint8_t* at = link.BlockStart + link.NextRequest;
    Put32(at, kKindRead);
    Put32(at + 4, offset);
    Put32(at + 8, size);
    Put32(at + 12, index);
    std::memset(at + kReadHeaderSize, 0, size);
    link.Reads.push_back({offset, size, destination});
    link.NextRequest += kReadHeaderSize + size;
    code = LinkResult::Ok;
    return true;
}

bool Queue_Write(FsuipcLink& link, uint32_t offset, std::span<const uint8_t> source, LinkResult& code) {
    if (!link.BlockStart) {
        code = LinkResult::NotOpen;
        return false;
    }
    if (!Fits(link, kWriteHeaderSize, source.size())) {
        code = LinkResult::TooLarge;
        return false;
    }
    const uint32_t size = uint32_t(source.size());
    uint8_t* at = link.BlockStart + link.NextRequest;
    Put32(at, kKindWrite);
    Put32(at + 4, offset);
    Put32(at + 8, size);
    if (size) std::memcpy(at + kWriteHeaderSize, source.data(), size);
    link.NextRequest += kWriteHeaderSize + size;
    code = LinkResult::Ok;
    return true;
}

namespace {

struct Copy {
    const uint8_t* From;
    const QueuedRead* To;
};

// Walks the answered block as the server left it. Only the low 16 bits of a
// kind count. A read with a non-zero destination and size is an answer: its
// destination must be 1 + the index of a read queued this round with the
// same offset and size. Every field and every answer lies inside the block.
// False for anything else; the copies are made only after a whole walk.
bool WalkAnswers(const uint8_t* block, const std::vector<QueuedRead>& reads, std::vector<Copy>& copies) {
    uint64_t at = 0;
    for (;;) {
        if (at + 4 > kBlockSize) return false;
        const uint32_t kind = Get32(block + at) & 0xFFFF;
        if (kind == kKindEnd) return true;
        const uint32_t header = kind == kKindRead ? kReadHeaderSize : kWriteHeaderSize;
        if ((kind != kKindRead && kind != kKindWrite) || at + header > kBlockSize) return false;
        const uint32_t offset = Get32(block + at + 4);
        const uint32_t size = Get32(block + at + 8);
        if (at + header + size > kBlockSize) return false;
        if (kind == kKindRead) {
            const uint32_t destination = Get32(block + at + 12);
            if (destination != 0 && size != 0) {
                if (destination > reads.size()) return false;
                const QueuedRead& read = reads[destination - 1];
                if (read.Offset != offset || read.Size != size) return false;
                copies.push_back({block + at + header, &read});
            }
        }
        at += header + size;
    }
}

}  // namespace

bool Process_Requests(FsuipcLink& link, IpcSystem& system, LinkResult& code) {
    if (!link.BlockStart) {
        code = LinkResult::NotOpen;
        return false;
    }
    if (link.NextRequest == 0) {
        code = LinkResult::NothingQueued;
        return false;
    }
    Put32(link.BlockStart + link.NextRequest, kKindEnd);
    link.NextRequest = 0;
    const std::vector<QueuedRead> reads = std::exchange(link.Reads, {});

    const uint32_t sends = std::max<uint32_t>(1, link.Timings.Sends);
    SendResult sent;
    for (uint32_t i = 0; i < sends; ++i) {
        sent = system.SendWithTimeout(link.ServerWindow, link.IpcMessage, link.Atom, 0, link.Timings.SendTimeoutMs);
        if (sent.Sent) break;
        if (i + 1 < sends) system.Pause(link.Timings.RetryPauseMs);
    }
    if (!sent.Sent) {
        // The last attempt decides; a time-out comes with its own error number.
        code = sent.Error != 0 ? LinkResult::SendFailed : LinkResult::SendTimedOut;
        return false;
    }
    if (sent.Answer != 1) {
        code = LinkResult::Refused;
        return false;
    }

    // A block that cannot be walked fails the round and leaves the code as
    // it was passed in: an unknown kind as the protocol says, and an answer
    // for no queued read or one running past the block likewise, since none
    // of the codes means "the server damaged the block".
    std::vector<Copy> copies;
    if (!WalkAnswers(link.BlockStart, reads, copies)) return false;
    for (const Copy& c : copies) std::memcpy(c.To->Answer.data(), c.From, c.To->Size);
    code = LinkResult::Ok;
    return true;
}

}  // namespace qmr::simlink
