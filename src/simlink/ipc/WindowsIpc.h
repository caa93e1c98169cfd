// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's system calls on the Windows calls themselves, for the Windows
// build and for the bridge, a Linux program that is a Windows one too
// (Wine's Winelib): no Windows type is seen here, so the bridge's Linux half
// can hold it without the Windows headers.
#include <memory>

#include "simlink/IpcSystem.h"

namespace qmr::simlink {

std::unique_ptr<IpcSystem> MakeWindowsIpc();

}  // namespace qmr::simlink
