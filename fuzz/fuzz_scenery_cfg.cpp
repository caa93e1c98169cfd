// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the scenery.cfg parser: any text gives areas without failing, at
// most 32767 of them, whose values hold no line end and are never longer
// than the longest kept.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scenery/SceneryCfg.h"

namespace {

bool Kept(const std::string& value) {
    return value.size() <= qmr::kMaxSceneryValueLength && value.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<qmr::SceneryArea> areas;
    int16_t count = 0;
    qmr::Parse_Scenery_Cfg(std::string_view(reinterpret_cast<const char*>(data), size), areas, count);
    if (count < 0 || static_cast<size_t>(count) != areas.size()) std::abort();
    for (const qmr::SceneryArea& a : areas) {
        if (!Kept(a.Title) || !Kept(a.TextureId) || !Kept(a.Active) || !Kept(a.Layer) || !Kept(a.Required) ||
            !Kept(a.Remote) || !Kept(a.Local))
            std::abort();
    }
    return 0;
}
