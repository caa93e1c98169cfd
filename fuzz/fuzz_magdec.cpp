// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes magdec.bgl loading and the heading conversions at positions taken
// from the input (including non-finite ones).
#include <cstring>
#include <memory>

#include "bgl/MagVar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto grid = std::make_unique<qmr::MagVarGrid>();
    qmr::BglBuffer buffer;
    qmr::Load_Bgl_Bytes(buffer, data, size);
    const int32_t table = qmr::Read_Int32(buffer, 0x6E);
    if (table >= 1) qmr::Read_Variation_Grid(buffer, table, *grid);

    // Headings and positions from the input's first 24 bytes.
    double values[3] = {0, 0, 0};
    std::memcpy(values, data, size < sizeof values ? size : sizeof values);
    volatile int16_t sink = qmr::Magnetic_From_True(*grid, values[0], values[1], values[2]);
    sink = qmr::True_From_Magnetic(*grid, values[2], values[0], values[1]);
    (void)sink;
    return 0;
}
