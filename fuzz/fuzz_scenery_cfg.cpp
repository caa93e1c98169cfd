// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the scenery.cfg parser: any text gives areas without failing, and
// at most 32767 of them.
#include <cstdlib>
#include <string>
#include <vector>

#include "scenery/SceneryCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<qmr::SceneryArea> areas;
    int16_t count = 0;
    qmr::Parse_Scenery_Cfg(std::string(reinterpret_cast<const char*>(data), size), areas, count);
    if (count < 0 || static_cast<size_t>(count) != areas.size()) std::abort();
    return 0;
}
