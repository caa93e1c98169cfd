// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The world grid of magnetic variation read from magdec.bgl, and the
// conversions between true and magnetic headings.
#include <array>
#include <cstdint>
#include <string>

#include "bgl/BglBuffer.h"

namespace qmr {

// One value per whole degree: latitude la (-90..90) and longitude lo
// (0..359) at (la + 90) + lo * 181. One unit is 360 / 65536 degrees, east
// positive. The last element (65160) is never written.
using MagVarGrid = std::array<int16_t, 65161>;

// Loads magdec.bgl into the buffer and copies its table into the grid. A
// file that is missing, unreadable or too short for its table leaves the
// grid as it was (all zero at start), so headings are then only rounded.
// Returns whether a table was read.
bool Load_Magdec(BglBuffer& buffer, const std::string& path, MagVarGrid& grid);

// Copies the table at position G + 8 of the loaded buffer into the grid;
// returns false (grid untouched) when the table does not lie inside the buffer.
bool Read_Variation_Grid(BglBuffer& buffer, int32_t tablePosition, MagVarGrid& grid);

// The variation in degrees, east positive, at the grid cell the two
// conversions below use, before their truncation to whole degrees.
double Variation(const MagVarGrid& grid, double latitude, double longitude);

int16_t Magnetic_From_True(const MagVarGrid& grid, double heading, double latitude, double longitude);
int16_t True_From_Magnetic(const MagVarGrid& grid, double heading, double latitude, double longitude);

// One step each way: above 360 loses 360, then below 0 gains 360.
int16_t NormalizeAngle360(int16_t angle);

}  // namespace qmr
