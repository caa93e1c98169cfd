// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator link's system calls on this platform. Windows: the window,
// atom, section and SendMessageTimeout calls themselves. Linux: a local
// socket named after each server window's class in a folder of the user's
// own stands for the window, a sealed anonymous memory file handed over with
// each message for the section (LinuxIpcWire.h), and the peer credentials of
// the socket tell client and server who is on the other end.
#include <memory>
#include <string>

#include "simlink/IpcSystem.h"

namespace qmr::simlink {

// Where servers are found. Windows ignores it: windows are found by class.
struct IpcPlace {
    std::string Folder;
};

// The folder used when none is given: $XDG_RUNTIME_DIR when it is set to an
// absolute path (pass its value, or null), else quillmere-UID under the
// system's temporary folder.
std::string DefaultIpcFolder(const char* runtimeDir);

std::unique_ptr<IpcSystem> MakeSystemIpc(const IpcPlace& place);

}  // namespace qmr::simlink
