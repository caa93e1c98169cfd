// SPDX-License-Identifier: GPL-3.0-or-later
// Where the link finds servers under Windows: windows are found by class,
// so there is no folder.
#include "simlink/ipc/SystemIpc.h"
#include "simlink/ipc/WindowsIpc.h"

namespace qmr::simlink {

std::string DefaultIpcFolder(const char*) { return ""; }

std::unique_ptr<IpcSystem> MakeSystemIpc(const IpcPlace&) { return MakeWindowsIpc(); }

}  // namespace qmr::simlink
