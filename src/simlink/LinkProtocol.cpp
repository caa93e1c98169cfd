// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/LinkProtocol.h"

#include <cstdio>

namespace qmr::simlink {

std::string BlockName(uint32_t processId) {
    // 13 + at most 8 + 2 characters and the NUL: the 24-character field.
    char name[24];
    std::snprintf(name, sizeof name, "%s:%X:1", kIpcMessageName, static_cast<unsigned>(processId));
    return name;
}

}  // namespace qmr::simlink
