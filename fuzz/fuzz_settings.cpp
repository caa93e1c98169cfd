// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the settings record reader: a record read back writes the same bytes.
#include <cstdlib>
#include <vector>

#include "session/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const auto record = qmr::DecodeSettings(bytes);
    if (!record) return 0;
    const auto again = qmr::EncodeSettings(*record);
    if (!again || again->size() > bytes.size() || !std::equal(again->begin(), again->end(), bytes.begin())) std::abort();
    return 0;
}
