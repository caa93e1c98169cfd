// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/MagVar.h"

#include "common/Numbers.h"

namespace qmr {

namespace {

constexpr int kLatitudes = 181;
constexpr int kTableValues = 65160;

// The grid value at the cell of a position. A position outside the grid's
// range is clamped in latitude and wrapped in longitude, so damaged or
// non-finite values never index outside the grid.
int16_t GridValue(const MagVarGrid& grid, double latitude, double longitude) {
    int32_t la = RoundTo<int32_t>(latitude);
    int32_t lo = RoundTo<int32_t>(longitude);
    if (la < -90) la = -90;
    if (la > 90) la = 90;
    lo %= 360;
    if (lo < 0) lo += 360;
    return grid[static_cast<size_t>((la + 90) + lo * kLatitudes)];
}

// The variation in whole degrees (truncated) at the grid cell of a position.
int32_t VariationDegrees(const MagVarGrid& grid, double latitude, double longitude) {
    return TruncateTo<int32_t>(GridValue(grid, latitude, longitude) * (360.0 / 65536.0));
}

}  // namespace

double Variation(const MagVarGrid& grid, double latitude, double longitude) {
    return GridValue(grid, latitude, longitude) * (360.0 / 65536.0);
}

bool Load_Magdec(BglBuffer& buffer, const std::string& path, MagVarGrid& grid) {
    if (!Load_Bgl_File(buffer, path)) return false;
    const int32_t tablePosition = Read_Int32(buffer, 0x6E);
    return tablePosition >= 1 && Read_Variation_Grid(buffer, tablePosition, grid);
}

bool Read_Variation_Grid(BglBuffer& buffer, int32_t tablePosition, MagVarGrid& grid) {
    const int64_t start = int64_t{tablePosition} + 8;
    if (!InBuffer(buffer, start, 2 * int64_t{kTableValues})) return false;
    for (int i = 0; i < kTableValues; ++i) grid[static_cast<size_t>(i)] = Read_Int16(buffer, start + 2 * i);
    return true;
}

int16_t Magnetic_From_True(const MagVarGrid& grid, double heading, double latitude, double longitude) {
    const int32_t m = RoundTo<int16_t>(heading) - VariationDegrees(grid, latitude, longitude);
    return NormalizeAngle360(Saturate16(m));
}

int16_t True_From_Magnetic(const MagVarGrid& grid, double heading, double latitude, double longitude) {
    const int32_t t = RoundTo<int16_t>(heading) + VariationDegrees(grid, latitude, longitude);
    return NormalizeAngle360(Saturate16(t));
}

int16_t NormalizeAngle360(int16_t angle) {
    int32_t a = angle;
    if (a > 360) a -= 360;
    if (a < 0) a += 360;
    return static_cast<int16_t>(a);
}

}  // namespace qmr
