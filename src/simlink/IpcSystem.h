// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls the simulator link is built on: finding the simulator's
// window, a registered window message, a global atom, a named shared
// section and a blocking send with a time-out. On Windows they are the
// system's own calls (simlink/ipc/WindowsIpc); on Linux a local socket
// stands for the window and a sealed anonymous memory file for the section
// (simlink/ipc/LinuxIpc). Tests use a fake.
#include <cstdint>
#include <string>

namespace qmr::simlink {

// Opaque handles; 0 is "none" for each.
using WindowHandle = uint64_t;
using SectionHandle = uint64_t;

struct SectionResult {
    SectionHandle Handle = 0;     // 0 when the section could not be created
    bool AlreadyExisted = false;  // a section of that name was there before
};

struct SendResult {
    bool Sent = false;   // the receiver answered within the time-out
    int64_t Answer = 0;  // the receiver's result value, when sent
    uint32_t Error = 0;  // the system's last error for a failed send (a time-out sets one too); 0 = none
};

class IpcSystem {
public:
    virtual ~IpcSystem() = default;

    // The top-level window of that class, or 0.
    virtual WindowHandle FindTopLevelWindow(const std::string& className) = 0;
    // Lets go of what finding the window took (a connection on Linux); nothing on Windows.
    virtual void ReleaseWindow(WindowHandle window) = 0;
    // The system-wide message number for the name, or 0 when it cannot be registered.
    virtual uint32_t RegisterMessage(const std::string& name) = 0;
    virtual uint32_t CurrentProcessId() = 0;
    // A global atom for the name, or 0.
    virtual uint16_t AddGlobalAtom(const std::string& name) = 0;
    virtual void DeleteGlobalAtom(uint16_t atom) = 0;
    // A named read-write section of `size` bytes backed by the paging file.
    virtual SectionResult CreateSection(const std::string& name, uint32_t size) = 0;
    // The whole section mapped for writing, or null.
    virtual uint8_t* MapSection(SectionHandle section, uint32_t size) = 0;
    virtual void UnmapSection(uint8_t* view, uint32_t size) = 0;
    virtual void CloseSection(SectionHandle section) = 0;
    // A blocking send of the message that gives up after `timeoutMs` and
    // then reports the system's last error, as Windows does.
    virtual SendResult SendWithTimeout(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam,
                                       uint32_t timeoutMs) = 0;
    virtual void Pause(uint32_t ms) = 0;
};

}  // namespace qmr::simlink
